// The bundled tables (data/data.xls and data2.xls) as the window shows them:
// all columns of each table fit the width of their grid, so no factor or
// weight hides behind a sideways scroll, and every cell's text fits its cell
// (a merged heading its block), measured with the grid's own font and style.
// With VELMARIS_SCREENSHOT_DIR set (scripts/screenshot) each grid is also saved
// there page by page as it scrolls down (table-units-1.png, ...), for a person
// to read every row.

#include <QDir>
#include <QFontMetrics>
#include <QScrollBar>
#include <QStyle>
#include <QtTest>

#include "support/DialogDriver.h"
#include "support/TestMain.h"
#include "ui/Main.h"
#include "ui/TableGrid.h"

class BundledTablesTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { velmaris::testing::InstallQuietMessageHandler(); }

  void columnsAndTextsFitTheGrid_data() {
    QTest::addColumn<QString>("grid");
    QTest::newRow("units") << QStringLiteral("AdvStringGrid1");
    QTest::newRow("weights") << QStringLiteral("AdvStringGrid2");
  }

  void columnsAndTextsFitTheGrid() {
    QFETCH(QString, grid);
    velmaris::testing::DialogDriver dialogs;
    auto* app = static_cast<TApplication*>(QApplication::instance());
    TForm1 form(*app);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* view = form.findChild<TableGrid*>(grid);
    QVERIFY(view);
    QCOMPARE(dialogs.unexpected(), QStringList());  // both tables were imported
    QVERIFY(view->model()->rowCount() > 10);
    view->window()->activateWindow();
    QApplication::processEvents();

    int total = 0;
    for (int c = 0; c < view->model()->columnCount(); ++c) total += view->columnWidth(c);
    QVERIFY2(total <= view->viewport()->width(),
             qPrintable(QStringLiteral("columns %1 px wide in a %2 px view")
                            .arg(total)
                            .arg(view->viewport()->width())));
    QCOMPARE(view->horizontalScrollBar()->maximum(), 0);

    // A cell's text is laid out inside its rectangle less the grid line and
    // the style's text margin on either side.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const QFontMetrics metrics(view->font());
    QStringList cut;
    for (int r = 0; r < view->model()->rowCount(); ++r) {
      for (int c = 0; c < view->model()->columnCount(); ++c) {
        const QString text = view->model()->index(r, c).data().toString();
        if (text.isEmpty()) continue;
        int width = -1;
        for (int k = 0; k < view->columnSpan(r, c); ++k) width += view->columnWidth(c + k);
        const int needed = metrics.horizontalAdvance(text) + 2 * margin;
        if (needed > width) {
          cut << QStringLiteral("row %1 col %2 \"%3\": %4 px in %5").arg(r).arg(c).arg(text).arg(needed).arg(width);
        }
      }
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));

    const QString dir = qEnvironmentVariable("VELMARIS_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QScrollBar* bar = view->verticalScrollBar();
    for (int page = 1, top = 0;; ++page, top += bar->pageStep()) {
      bar->setValue(top);
      QApplication::processEvents();
      const QString name = QStringLiteral("table-%1-%2.png").arg(QTest::currentDataTag()).arg(page);
      QVERIFY(view->grab().save(QDir(dir).filePath(name)));
      if (top >= bar->maximum()) break;
    }
  }
};

VELMARIS_TEST_MAIN(BundledTablesTest)
#include "tst_bundled_tables.moc"
