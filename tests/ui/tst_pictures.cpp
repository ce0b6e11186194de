// The picture control and the bundled pictures: every picture loads with its
// own pixel size, each is placed in its box as the main window places it
// (natural size cut off at the box, box sized to the picture, proportional
// stretch from the top-left corner), and its background shows the page
// colour instead of a white rectangle. With VELMARIS_SCREENSHOT_DIR set
// (scripts/screenshot-about) each picture is also saved on its page colour,
// and the splash picture as the splash window shows it.

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "support/TestMain.h"
#include "ui/PictureBox.h"

Q_DECLARE_METATYPE(PictureBox::Placement)

namespace {

const QColor kPage(240, 240, 240);

// A parent in the page colour holding one picture box at `box`.
struct Page {
  QWidget widget;
  PictureBox* picture;

  Page(const QString& source, PictureBox::Placement placement, const QRect& box, const QColor& colour = kPage) {
    widget.resize(box.right() + 20, box.bottom() + 20);
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, colour);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
    picture = new PictureBox(&widget);
    picture->setGeometry(box);
    picture->setSource(source);
    picture->setPlacement(placement);
  }

  // The page as drawn, cut to the picture's box.
  QImage grabBox() { return widget.grab(picture->geometry()).toImage().convertToFormat(QImage::Format_RGB32); }
};

const QColor kFill(0x20, 0x40, 0x80);

// A picture of one colour, NAME.png only (no high-DPI variants).
QString writePicture(const QTemporaryDir& dir, int width, int height) {
  const QString path = dir.filePath(QStringLiteral("p%1x%2.png").arg(width).arg(height));
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(kFill);
  return image.save(path) ? path : QString();
}

void saveScreenshot(const QImage& image, const QString& name) {
  const QString dir = qEnvironmentVariable("VELMARIS_SCREENSHOT_DIR");
  if (dir.isEmpty()) return;
  QDir().mkpath(dir);
  QVERIFY2(image.save(QDir(dir).filePath(name)), qPrintable(name));
}

}  // namespace

class TestPictures : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { velmaris::testing::InstallQuietMessageHandler(); }

  void resourceLoads_data();
  void resourceLoads();
  void placementOnPage_data();
  void placementOnPage();
  void proportional_data();
  void proportional();
  void autoSizeFollowsSource();
  void naturalCutsOffAtTheBox();
  void unreadableSourceDrawsNothing();
  void drawsFromTheVariantWithEnoughPixels_data();
  void drawsFromTheVariantWithEnoughPixels();
  void splashPicture();
};

void TestPictures::resourceLoads_data() {
  QTest::addColumn<QString>("source");
  QTest::addColumn<QSize>("size");
  const struct {
    const char* source;
    QSize size;
  } rows[] = {
      {":/pictures/slope.png", {249, 161}},
      {":/pictures/grades.png", {300, 235}},
      {":/pictures/right_triangles.png", {428, 193}},
      {":/pictures/force_space.png", {286, 292}},
      {":/pictures/force_formulas.png", {176, 104}},
      {":/pictures/slope_example.png", {174, 200}},
      {":/pictures/force_components.png", {266, 132}},
      {":/pictures/distributed_loads.png", {223, 157}},
      {":/pictures/splash.png", {262, 499}},
      {":/pictures/construction.png", {265, 194}},
      {":/pictures/logo.png", {195, 122}},
      {":/icons/house.png", {24, 24}},
      {":/icons/close.png", {24, 24}},
      {":/icons/engineer.png", {32, 32}},
      {":/icons/velmaris.png", {256, 256}},
  };
  for (const auto& row : rows) QTest::newRow(row.source) << QString::fromUtf8(row.source) << row.size;
}

void TestPictures::resourceLoads() {
  QFETCH(QString, source);
  QFETCH(QSize, size);
  // Each picture comes at 1x, 2x and 3x, each exactly that many times the
  // picture's size, and drawn (not blank).
  for (int scale : {1, 2, 3}) {
    const QString file = scale == 1 ? source : QString(source).replace(QLatin1String(".png"),
                                                                        QStringLiteral("@%1x.png").arg(scale));
    const QImage image(file);
    QVERIFY2(!image.isNull(), qPrintable(file));
    QCOMPARE(image.size(), size * scale);
    QVERIFY2(image.hasAlphaChannel(), qPrintable(file));
    int drawn = 0;
    for (int y = 0; y < image.height(); y += 2)
      for (int x = 0; x < image.width(); x += 2) drawn += qAlpha(image.pixel(x, y)) > 0;
    QVERIFY2(drawn > 0, qPrintable(file));
  }
  PictureBox box;
  box.setSource(source);
  QCOMPARE(box.pictureSize(), size);
}

void TestPictures::placementOnPage_data() {
  QTest::addColumn<QString>("source");
  QTest::addColumn<PictureBox::Placement>("placement");
  QTest::addColumn<QRect>("box");
  QTest::addColumn<QSize>("boxAfter");
  QTest::addColumn<QRect>("drawn");
  // The boxes of the main window's picture pages.
  QTest::newRow("Image2 slope sketch, natural, margin right and bottom")
      << ":/pictures/slope.png" << PictureBox::Natural << QRect(115, 67, 252, 168) << QSize(252, 168)
      << QRect(0, 0, 249, 161);
  QTest::newRow("Image1 grade chart, proportional, 2 rows left at the bottom")
      << ":/pictures/grades.png" << PictureBox::Proportional << QRect(40, 41, 397, 312) << QSize(397, 312)
      << QRect(0, 0, 397, 310);
  QTest::newRow("Image4 right triangles, box sized to the picture")
      << ":/pictures/right_triangles.png" << PictureBox::AutoSize << QRect(32, 99, 428, 193) << QSize(428, 193)
      << QRect(0, 0, 428, 193);
  QTest::newRow("Image6 force in space, natural, cut off at the bottom")
      << ":/pictures/force_space.png" << PictureBox::Natural << QRect(0, 0, 289, 281) << QSize(289, 281)
      << QRect(0, 0, 286, 292);
  QTest::newRow("Image7 formulas, natural, cut off at the bottom")
      << ":/pictures/force_formulas.png" << PictureBox::Natural << QRect(290, 0, 182, 89) << QSize(182, 89)
      << QRect(0, 0, 176, 104);
  QTest::newRow("Image3 slope example, box sized to the picture")
      << ":/pictures/slope_example.png" << PictureBox::AutoSize << QRect(3, 3, 174, 200) << QSize(174, 200)
      << QRect(0, 0, 174, 200);
  QTest::newRow("Image5 force components, box sized to the picture")
      << ":/pictures/force_components.png" << PictureBox::AutoSize << QRect(206, 3, 266, 132) << QSize(266, 132)
      << QRect(0, 0, 266, 132);
  QTest::newRow("Image8 distributed loads, box sized to the picture")
      << ":/pictures/distributed_loads.png" << PictureBox::AutoSize << QRect(123, 101, 223, 157)
      << QSize(223, 157) << QRect(0, 0, 223, 157);
}

// Places each picture as its page does, then looks at the pixels: the box's
// corners and everything outside the drawn rectangle show the page colour,
// and a good part of the drawing's own area does too (its background is
// transparent, not white).
void TestPictures::placementOnPage() {
  QFETCH(QString, source);
  QFETCH(PictureBox::Placement, placement);
  QFETCH(QRect, box);
  QFETCH(QSize, boxAfter);
  QFETCH(QRect, drawn);

  Page page(source, placement, box);
  QCOMPARE(page.picture->pos(), box.topLeft());
  QCOMPARE(page.picture->size(), boxAfter);
  QCOMPARE(page.picture->drawnRect(), drawn);

  const QImage image = page.grabBox();
  QCOMPARE(image.size(), boxAfter);
  const QRect visible = drawn.intersected(QRect(QPoint(0, 0), boxAfter));
  for (const QPoint corner : {visible.topLeft(), visible.topRight(), visible.bottomLeft(), visible.bottomRight()})
    QCOMPARE(QColor(image.pixel(corner)), kPage);

  qint64 page_pixels = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor colour = image.pixel(x, y);
      if (!visible.contains(x, y)) {
        QVERIFY2(colour == kPage, qPrintable(QStringLiteral("outside the drawing at %1,%2").arg(x).arg(y)));
        continue;
      }
      if (colour == kPage) ++page_pixels;
    }
  }
  const double share = double(page_pixels) / double(visible.width() * visible.height());
  QVERIFY2(share > 0.4, qPrintable(QStringLiteral("only %1 of the drawing shows the page").arg(share)));

  const QString name = QFileInfo(source).completeBaseName();
  saveScreenshot(image, QStringLiteral("picture_%1.png").arg(name));
}

void TestPictures::proportional_data() {
  QTest::addColumn<QSize>("picture");
  QTest::addColumn<QSize>("box");
  QTest::addColumn<QSize>("drawn");
  QTest::newRow("wide, width decides, height cut to a whole pixel") << QSize(300, 235) << QSize(397, 312)
                                                                    << QSize(397, 310);
  QTest::newRow("wide, height decides") << QSize(300, 100) << QSize(200, 50) << QSize(150, 50);
  QTest::newRow("tall, height decides") << QSize(100, 200) << QSize(300, 300) << QSize(150, 300);
  QTest::newRow("tall, width decides") << QSize(100, 400) << QSize(50, 300) << QSize(50, 200);
  QTest::newRow("tall, width cut to a whole pixel") << QSize(3, 7) << QSize(100, 100) << QSize(42, 100);
  QTest::newRow("square in a wide box") << QSize(50, 50) << QSize(80, 40) << QSize(40, 40);
  QTest::newRow("exact fit") << QSize(120, 80) << QSize(120, 80) << QSize(120, 80);
  QTest::newRow("shrinks a large picture") << QSize(1000, 500) << QSize(101, 100) << QSize(101, 50);
}

void TestPictures::proportional() {
  QFETCH(QSize, picture);
  QFETCH(QSize, box);
  QFETCH(QSize, drawn);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  Page page(writePicture(dir, picture.width(), picture.height()), PictureBox::Proportional,
            QRect(QPoint(7, 9), box));
  QCOMPARE(page.picture->pictureSize(), picture);
  QCOMPARE(page.picture->drawnRect(), QRect(QPoint(0, 0), drawn));
  QCOMPARE(page.picture->size(), box);

  // Top-left, not centred: the strip left over is at the right or bottom.
  const QImage image = page.grabBox();
  const QColor fill = kFill;
  QCOMPARE(QColor(image.pixel(0, 0)), fill);
  QCOMPARE(QColor(image.pixel(drawn.width() - 1, drawn.height() - 1)), fill);
  if (drawn.width() < box.width()) QCOMPARE(QColor(image.pixel(drawn.width(), 0)), kPage);
  if (drawn.height() < box.height()) QCOMPARE(QColor(image.pixel(0, drawn.height())), kPage);
}

void TestPictures::autoSizeFollowsSource() {
  PictureBox box;
  box.setGeometry(10, 20, 5, 5);
  box.setPlacement(PictureBox::AutoSize);
  box.setSource(QStringLiteral(":/pictures/slope_example.png"));
  QCOMPARE(box.geometry(), QRect(10, 20, 174, 200));
  box.setSource(QStringLiteral(":/pictures/distributed_loads.png"));
  QCOMPARE(box.geometry(), QRect(10, 20, 223, 157));

  // Set the other way round, as a form's layout may: source first.
  PictureBox late;
  late.resize(1, 1);
  late.setSource(QStringLiteral(":/pictures/logo.png"));
  QCOMPARE(late.size(), QSize(1, 1));
  late.setPlacement(PictureBox::AutoSize);
  QCOMPARE(late.size(), QSize(195, 122));
}

// A natural-size picture larger than its box is cut off, never scaled.
void TestPictures::naturalCutsOffAtTheBox() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  Page page(writePicture(dir, 60, 40), PictureBox::Natural, QRect(5, 5, 30, 50));
  QCOMPARE(page.picture->drawnRect(), QRect(0, 0, 60, 40));
  const QImage image = page.grabBox();
  QCOMPARE(image.size(), QSize(30, 50));
  QCOMPARE(QColor(image.pixel(29, 39)), kFill);
  QCOMPARE(QColor(image.pixel(29, 40)), kPage);
  // Nothing spills onto the page beside the box.
  const QImage whole = page.widget.grab().toImage();
  QCOMPARE(QColor(whole.pixel(35, 10)), kPage);
}

void TestPictures::unreadableSourceDrawsNothing() {
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot read the picture :/pictures/none.png")));
  Page page(QStringLiteral(":/pictures/none.png"), PictureBox::AutoSize, QRect(0, 0, 40, 30));
  QVERIFY(page.picture->pictureSize().isEmpty());
  QVERIFY(page.picture->drawnRect().isEmpty());
  QCOMPARE(page.picture->size(), QSize(40, 30));
  const QImage image = page.grabBox();
  QCOMPARE(QColor(image.pixel(20, 15)), kPage);
}

// A picture drawn larger than its 1x file comes from the smallest variant
// with enough pixels, scaled down, never from a smaller one scaled up; a
// missing variant falls back to the largest there is.
void TestPictures::drawsFromTheVariantWithEnoughPixels_data() {
  QTest::addColumn<int>("variants");
  QTest::addColumn<QSize>("box");
  QTest::addColumn<QColor>("colour");
  const QColor one = kFill, two(200, 30, 30), three(30, 160, 30);
  QTest::newRow("natural size: the 1x file") << 3 << QSize(40, 20) << one;
  QTest::newRow("a little larger: the 2x file") << 3 << QSize(41, 20) << two;
  QTest::newRow("exactly twice: the 2x file") << 3 << QSize(80, 40) << two;
  QTest::newRow("more than twice: the 3x file") << 3 << QSize(81, 40) << three;
  QTest::newRow("more than three times: the 3x file") << 3 << QSize(400, 200) << three;
  QTest::newRow("only a 2x file: the 2x file, scaled up") << 2 << QSize(200, 100) << two;
  QTest::newRow("only the 1x file: the 1x file, scaled up") << 1 << QSize(200, 100) << one;
}

void TestPictures::drawsFromTheVariantWithEnoughPixels() {
  QFETCH(int, variants);
  QFETCH(QSize, box);
  QFETCH(QColor, colour);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QColor colours[] = {kFill, QColor(200, 30, 30), QColor(30, 160, 30)};
  const QString path = dir.filePath(QStringLiteral("v.png"));
  for (int scale = 1; scale <= variants; ++scale) {
    QImage image(QSize(40, 20) * scale, QImage::Format_ARGB32);
    image.fill(colours[scale - 1]);
    const QString name = scale == 1 ? path : dir.filePath(QStringLiteral("v@%1x.png").arg(scale));
    QVERIFY(image.save(name));
  }
  Page page(path, PictureBox::Proportional, QRect(QPoint(0, 0), box));
  QCOMPARE(page.picture->pictureSize(), QSize(40, 20));
  const QImage image = page.grabBox();
  QCOMPARE(QColor(image.pixel(box.width() / 2, box.height() / 2)), colour);
}

// The splash window shows its picture with a one-pixel white margin.
void TestPictures::splashPicture() {
  Page page(QStringLiteral(":/pictures/splash.png"), PictureBox::AutoSize, QRect(1, 1, 1, 1), Qt::white);
  page.widget.resize(264, 501);
  QCOMPARE(page.picture->geometry(), QRect(1, 1, 262, 499));
  const QImage image = page.widget.grab().toImage();
  // The thin grey frame at the picture's edge, white inside it.
  const QColor frame = image.pixel(1, 250);
  QVERIFY(frame.red() < 200 && frame.red() == frame.green() && frame.green() == frame.blue());
  QCOMPARE(QColor(image.pixel(0, 250)), QColor(Qt::white));
  saveScreenshot(image, QStringLiteral("splash.png"));
}

VELMARIS_TEST_MAIN(TestPictures)
#include "tst_pictures.moc"
