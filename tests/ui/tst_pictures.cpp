// The picture control and the bundled pictures: every picture loads with its
// own pixel size, each is placed in its box as the main window places it
// (natural size cut off at the box, box sized to the picture, proportional
// stretch from the top-left corner), and its background shows the page
// colour instead of a white rectangle. With VELMARIS_SCREENSHOT_DIR set
// (scripts/screenshot-about) each picture is also saved on its page colour,
// and the splash picture as the splash window shows it.

#include <QDir>
#include <QSvgRenderer>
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

QString writeSvg(const QTemporaryDir& dir, int width, int height) {
  const QString path = dir.filePath(QStringLiteral("p%1x%2.svg").arg(width).arg(height));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return {};
  file.write(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" "
                            "viewBox=\"0 0 %1 %2\"><rect x=\"0\" y=\"0\" width=\"%1\" height=\"%2\" "
                            "fill=\"#204080\"/></svg>")
                 .arg(width)
                 .arg(height)
                 .toUtf8());
  return path;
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
  void splashPicture();
};

void TestPictures::resourceLoads_data() {
  QTest::addColumn<QString>("source");
  QTest::addColumn<QSize>("size");
  const struct {
    const char* source;
    QSize size;
  } rows[] = {
      {":/pictures/slope.svg", {249, 161}},
      {":/pictures/grades.svg", {300, 235}},
      {":/pictures/right_triangles.svg", {428, 193}},
      {":/pictures/force_space.svg", {286, 292}},
      {":/pictures/force_formulas.svg", {176, 104}},
      {":/pictures/slope_example.svg", {174, 200}},
      {":/pictures/force_components.svg", {266, 132}},
      {":/pictures/distributed_loads.svg", {223, 157}},
      {":/pictures/splash.svg", {262, 499}},
      {":/pictures/construction.svg", {265, 194}},
      {":/pictures/logo.svg", {195, 122}},
      {":/icons/house.svg", {24, 24}},
      {":/icons/close.svg", {24, 24}},
      {":/icons/engineer.svg", {32, 32}},
      {":/icons/velmaris.svg", {256, 256}},
  };
  for (const auto& row : rows) QTest::newRow(row.source) << QString::fromUtf8(row.source) << row.size;
}

void TestPictures::resourceLoads() {
  QFETCH(QString, source);
  QFETCH(QSize, size);
  QSvgRenderer renderer(source);
  QVERIFY2(renderer.isValid(), qPrintable(source));
  QCOMPARE(renderer.defaultSize(), size);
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
      << ":/pictures/slope.svg" << PictureBox::Natural << QRect(115, 67, 252, 168) << QSize(252, 168)
      << QRect(0, 0, 249, 161);
  QTest::newRow("Image1 grade chart, proportional, 2 rows left at the bottom")
      << ":/pictures/grades.svg" << PictureBox::Proportional << QRect(40, 41, 397, 312) << QSize(397, 312)
      << QRect(0, 0, 397, 310);
  QTest::newRow("Image4 right triangles, box sized to the picture")
      << ":/pictures/right_triangles.svg" << PictureBox::AutoSize << QRect(32, 99, 428, 193) << QSize(428, 193)
      << QRect(0, 0, 428, 193);
  QTest::newRow("Image6 force in space, natural, cut off at the bottom")
      << ":/pictures/force_space.svg" << PictureBox::Natural << QRect(0, 0, 289, 281) << QSize(289, 281)
      << QRect(0, 0, 286, 292);
  QTest::newRow("Image7 formulas, natural, cut off at the bottom")
      << ":/pictures/force_formulas.svg" << PictureBox::Natural << QRect(290, 0, 182, 89) << QSize(182, 89)
      << QRect(0, 0, 176, 104);
  QTest::newRow("Image3 slope example, box sized to the picture")
      << ":/pictures/slope_example.svg" << PictureBox::AutoSize << QRect(3, 3, 174, 200) << QSize(174, 200)
      << QRect(0, 0, 174, 200);
  QTest::newRow("Image5 force components, box sized to the picture")
      << ":/pictures/force_components.svg" << PictureBox::AutoSize << QRect(206, 3, 266, 132) << QSize(266, 132)
      << QRect(0, 0, 266, 132);
  QTest::newRow("Image8 distributed loads, box sized to the picture")
      << ":/pictures/distributed_loads.svg" << PictureBox::AutoSize << QRect(123, 101, 223, 157)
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
  Page page(writeSvg(dir, picture.width(), picture.height()), PictureBox::Proportional,
            QRect(QPoint(7, 9), box));
  QCOMPARE(page.picture->pictureSize(), picture);
  QCOMPARE(page.picture->drawnRect(), QRect(QPoint(0, 0), drawn));
  QCOMPARE(page.picture->size(), box);

  // Top-left, not centred: the strip left over is at the right or bottom.
  const QImage image = page.grabBox();
  const QColor fill(0x20, 0x40, 0x80);
  QCOMPARE(QColor(image.pixel(0, 0)), fill);
  QCOMPARE(QColor(image.pixel(drawn.width() - 1, drawn.height() - 1)), fill);
  if (drawn.width() < box.width()) QCOMPARE(QColor(image.pixel(drawn.width(), 0)), kPage);
  if (drawn.height() < box.height()) QCOMPARE(QColor(image.pixel(0, drawn.height())), kPage);
}

void TestPictures::autoSizeFollowsSource() {
  PictureBox box;
  box.setGeometry(10, 20, 5, 5);
  box.setPlacement(PictureBox::AutoSize);
  box.setSource(QStringLiteral(":/pictures/slope_example.svg"));
  QCOMPARE(box.geometry(), QRect(10, 20, 174, 200));
  box.setSource(QStringLiteral(":/pictures/distributed_loads.svg"));
  QCOMPARE(box.geometry(), QRect(10, 20, 223, 157));

  // Set the other way round, as a form's layout may: source first.
  PictureBox late;
  late.resize(1, 1);
  late.setSource(QStringLiteral(":/pictures/logo.svg"));
  QCOMPARE(late.size(), QSize(1, 1));
  late.setPlacement(PictureBox::AutoSize);
  QCOMPARE(late.size(), QSize(195, 122));
}

// A natural-size picture larger than its box is cut off, never scaled.
void TestPictures::naturalCutsOffAtTheBox() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  Page page(writeSvg(dir, 60, 40), PictureBox::Natural, QRect(5, 5, 30, 50));
  QCOMPARE(page.picture->drawnRect(), QRect(0, 0, 60, 40));
  const QImage image = page.grabBox();
  QCOMPARE(image.size(), QSize(30, 50));
  QCOMPARE(QColor(image.pixel(29, 39)), QColor(0x20, 0x40, 0x80));
  QCOMPARE(QColor(image.pixel(29, 40)), kPage);
  // Nothing spills onto the page beside the box.
  const QImage whole = page.widget.grab().toImage();
  QCOMPARE(QColor(whole.pixel(35, 10)), kPage);
}

void TestPictures::unreadableSourceDrawsNothing() {
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot read the picture :/pictures/none.svg")));
  // Qt Svg says so too, in its own words.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Cannot open file .*none.svg")));
  Page page(QStringLiteral(":/pictures/none.svg"), PictureBox::AutoSize, QRect(0, 0, 40, 30));
  QVERIFY(page.picture->pictureSize().isEmpty());
  QVERIFY(page.picture->drawnRect().isEmpty());
  QCOMPARE(page.picture->size(), QSize(40, 30));
  const QImage image = page.grabBox();
  QCOMPARE(QColor(image.pixel(20, 15)), kPage);
}

// The splash window shows its picture with a one-pixel white margin.
void TestPictures::splashPicture() {
  Page page(QStringLiteral(":/pictures/splash.svg"), PictureBox::AutoSize, QRect(1, 1, 1, 1), Qt::white);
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
