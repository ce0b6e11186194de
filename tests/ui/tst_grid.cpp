// The table grid: when it raises its click event, which row is current then,
// in-place editing, Enter kept by the grid, texts of merged and missing
// cells, loading and the current-row highlight.

#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <memory>

#include "support/TestMain.h"
#include "ui/TableGrid.h"
#include "ui/TableModel.h"

namespace {

// A grid on its own dialog, shown and active, recording the current row at
// each click event.
struct Harness {
  // Puts the grid between a plain edit and a default OK button, so tests can compare where keys go
  // with and without the grid holding the focus.
  Harness() {
    auto* layout = new QVBoxLayout(&dialog);
    grid = new TableGrid(&dialog);
    layout->addWidget(grid);
    other = new QLineEdit(&dialog);
    layout->addWidget(other);
    defaultButton = new QPushButton(QStringLiteral("OK"), &dialog);
    defaultButton->setDefault(true);
    layout->addWidget(defaultButton);
    dialog.resize(300, 400);
    // 50 rows of 3 columns, each column 64 px wide and each row 22 px high.
    grid->setDesign(50, 3, 64, 22);
    // Records the current row at the moment the click event is raised, not later, so a test sees
    // the row a handler would read.
    QObject::connect(grid, &TableGrid::gridClick, [this] { clickRows.append(grid->GetRowEx()); });
    dialog.show();
    dialog.activateWindow();
    // Tests check this before sending any input.
    ready = QTest::qWaitForWindowActive(&dialog);
    // Keys sent to the grid reach it directly, without a click first that would itself raise a
    // click event.
    grid->setFocus();
  }

  // In viewport coordinates, which the mouse events sent to the viewport take.
  QPoint cellCenter(int row, int col) const {
    return grid->visualRect(grid->model()->index(row, col)).center();
  }
  void press(int row, int col, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mousePress(grid->viewport(), Qt::LeftButton, modifiers, cellCenter(row, col));
  }
  void click(int row, int col) {
    press(row, col);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, cellCenter(row, col));
  }
  // Sends one raw mouse event straight to the viewport, so Qt neither adds nor merges events.
  // Press, release and double click name the left button as the event's button; a move names none.
  void send(QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
    QWidget* viewport = grid->viewport();
    QMouseEvent event(type, pos, viewport->mapToGlobal(pos),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
  }
  // The open editor, taken from the widget the grid sets on its current index; null when no editor
  // is open.
  QLineEdit* editor() const {
    return qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
  }
  TableModel* model() const { return qobject_cast<TableModel*>(grid->model()); }

  QDialog dialog;
  TableGrid* grid = nullptr;
  QLineEdit* other = nullptr;
  QPushButton* defaultButton = nullptr;
  QList<int> clickRows;
  bool ready = false;
};

// Merged blocks are given as row, column, row count, column count: {0, 0, 1, 3} is A1:C1 and {2,
// 1, 2, 2} is B3:C4.
velmaris::Table withHeading() {
  // 10 rows x 3 columns, A1:C1 merged holding a heading, B3:C4 merged.
  velmaris::Table t = velmaris::Table::Design(10, 3, 64, 22);
  t.setCell(0, 0, "Мерни единици");
  // This cell lies under the heading block, so reading it gives the heading's text.
  t.setCell(0, 1, "hidden under the heading");
  t.setCell(2, 1, "блок");
  // setCell takes row then column, while GetCellEx takes column then row, so this cell is read as
  // GetCellEx(2, 5).
  t.setCell(5, 2, "2,54");
  t.merged.push_back({0, 0, 1, 3});
  t.merged.push_back({2, 1, 2, 2});
  return t;
}

// An 8 x 8 red picture, PNG-encoded.
QByteArray redPng() {
  // The drawing tests check the grid's pixels for this red.
  QImage red(8, 8, QImage::Format_RGB32);
  red.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  red.save(&buffer, "PNG");
  return png;
}

velmaris::Table withTallBlock() {
  // 200 rows x 4 columns: a 1 x 2 block at the left of every row but rows
  // 40 to 79, which one block of 40 rows x 2 columns covers.
  velmaris::Table t = velmaris::Table::Design(200, 4, 64, 22);
  for (int r = 0; r < 200; ++r)
    if (r < 40 || r >= 80) t.merged.push_back({r, 0, 1, 2});
  t.merged.push_back({40, 0, 40, 2});
  t.setCell(40, 0, "висок блок");
  return t;
}

}  // namespace

class GridTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { velmaris::testing::InstallQuietMessageHandler(); }

  void startsOnFirstRow() {
    Harness h;
    QVERIFY(h.ready);
    QCOMPARE(h.grid->GetRowEx(), 0);
    QCOMPARE(h.grid->currentIndex(), h.grid->model()->index(0, 0));
  }

  // Clicking a new cell raises one click and opens no editor. A key that moves then raises another
  // click with the new row.
  void pressClicksOnceAfterMovingThenDownClicksAgain() {
    Harness h;
    QVERIFY(h.ready);
    h.click(4, 1);
    QCOMPARE(h.clickRows, QList<int>({4}));
    QVERIFY(!h.editor());
    QTest::keyClick(h.grid, Qt::Key_Down);
    QCOMPARE(h.clickRows, QList<int>({4, 5}));
    QCOMPARE(h.grid->currentIndex(), h.grid->model()->index(5, 1));
  }

  // The click event is raised on the press; the release adds none.
  void pressClicksAtThePressNotAtTheRelease() {
    Harness h;
    QVERIFY(h.ready);
    h.press(3, 0);
    QCOMPARE(h.clickRows, QList<int>({3}));
    QTest::mouseRelease(h.grid->viewport(), Qt::LeftButton, {}, h.cellCenter(3, 0));
    QCOMPARE(h.clickRows, QList<int>({3}));
  }

  void pressShrinksSelectionToTheCell() {
    Harness h;
    QVERIFY(h.ready);
    // A press drops an earlier selection of the whole sheet, leaving only the pressed cell
    // selected.
    h.grid->selectAll();
    h.click(2, 2);
    QCOMPARE(h.grid->selectionModel()->selectedIndexes(),
             QModelIndexList({h.grid->model()->index(2, 2)}));
  }

  void otherButtonsAndEmptyAreaDoNotClick() {
    Harness h;
    QVERIFY(h.ready);
    // Two rows and two columns of 40 px leave the point 200, 200 outside every cell.
    h.grid->setDesign(2, 2, 40, 22);  // leaves empty viewport below and right
    QTest::mousePress(h.grid->viewport(), Qt::RightButton, {}, h.cellCenter(1, 1));
    QTest::mouseRelease(h.grid->viewport(), Qt::RightButton, {}, h.cellCenter(1, 1));
    QTest::mouseClick(h.grid->viewport(), Qt::LeftButton, {}, QPoint(200, 200));
    QVERIFY(h.clickRows.isEmpty());
    QCOMPARE(h.grid->GetRowEx(), 0);
  }

  void pressOnEmptyAreaKeepsTheCurrentCellSelected() {
    Harness h;
    QVERIFY(h.ready);
    h.grid->setDesign(2, 2, 40, 22);
    h.click(1, 1);
    QTest::mouseClick(h.grid->viewport(), Qt::LeftButton, {}, QPoint(200, 200));
    // A drag from beside the cells over them selects nothing either.
    h.send(QEvent::MouseButtonPress, QPoint(200, 200), Qt::LeftButton);
    h.send(QEvent::MouseMove, h.cellCenter(0, 0), Qt::LeftButton);
    h.send(QEvent::MouseButtonRelease, h.cellCenter(0, 0), Qt::NoButton);
    // The current cell stays where the click left it and is the only selected cell; only that
    // click was raised.
    QCOMPARE(h.grid->currentIndex(), h.grid->model()->index(1, 1));
    QCOMPARE(h.grid->selectionModel()->selectedIndexes(), QModelIndexList({h.grid->currentIndex()}));
    QCOMPARE(h.clickRows, QList<int>({1}));
  }

  // Each row gives the start cell, the key, how many click events it raises and the current cell
  // after it. A key that cannot move raises none.
  void movingKeysClickOnlyWhenTheyMove_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("rowAfter");
    QTest::addColumn<int>("colAfter");
    QTest::newRow("Down") << 0 << 0 << int(Qt::Key_Down) << 1 << 1 << 0;
    QTest::newRow("Up on row 0") << 0 << 1 << int(Qt::Key_Up) << 0 << 0 << 1;
    QTest::newRow("Up") << 7 << 1 << int(Qt::Key_Up) << 1 << 6 << 1;
    // Row 49 is the last of the harness's 50 rows.
    QTest::newRow("Down on the last row") << 49 << 0 << int(Qt::Key_Down) << 0 << 49 << 0;
    QTest::newRow("Left on column 0") << 3 << 0 << int(Qt::Key_Left) << 0 << 3 << 0;
    QTest::newRow("Right") << 3 << 0 << int(Qt::Key_Right) << 1 << 3 << 1;
    QTest::newRow("Right on the last column") << 3 << 2 << int(Qt::Key_Right) << 0 << 3 << 2;
    // Home and End move within the row, to its first and last column.
    QTest::newRow("Home") << 3 << 2 << int(Qt::Key_Home) << 1 << 3 << 0;
    QTest::newRow("Home on column 0") << 3 << 0 << int(Qt::Key_Home) << 0 << 3 << 0;
    QTest::newRow("End") << 3 << 0 << int(Qt::Key_End) << 1 << 3 << 2;
    QTest::newRow("PageUp on row 0") << 0 << 0 << int(Qt::Key_PageUp) << 0 << 0 << 0;
  }
  void movingKeysClickOnlyWhenTheyMove() {
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(int, key);
    QFETCH(int, clicks);
    QFETCH(int, rowAfter);
    QFETCH(int, colAfter);
    Harness h;
    QVERIFY(h.ready);
    h.grid->setCurrentIndex(h.grid->model()->index(row, col));
    QTest::keyClick(h.grid, Qt::Key(key));
    QCOMPARE(h.clickRows.size(), clicks);
    // The click reports the row after the move.
    if (clicks) QCOMPARE(h.clickRows.front(), rowAfter);
    QCOMPARE(h.grid->currentIndex(), h.grid->model()->index(rowAfter, colAfter));
  }

  void pageDownClicksWithTheNewRow() {
    Harness h;
    QVERIFY(h.ready);
    QTest::keyClick(h.grid, Qt::Key_PageDown);
    QCOMPARE(h.clickRows.size(), 1);
    // A page moves by more than one row, and the click reports the row it reached.
    QVERIFY(h.clickRows.front() > 1);
    QCOMPARE(h.clickRows.front(), h.grid->GetRowEx());
  }

  // The first click makes the cell current. A second click on the current cell opens the editor
  // and still raises its click.
  void pressOnCurrentCellOpensEditorAndClicksOnce() {
    Harness h;
    QVERIFY(h.ready);
    h.click(2, 1);
    QVERIFY(!h.editor());
    h.click(2, 1);
    QCOMPARE(h.clickRows, QList<int>({2, 2}));
    QVERIFY(h.editor());
  }

  void secondPressOfDoubleClickDoesNotClick() {
    // Qt delivers a double click as press, release, double-click, release.
    Harness h;
    QVERIFY(h.ready);
    const QPoint p = h.cellCenter(7, 0);
    // Sent raw so this exact sequence arrives; the double click event must not count as a second
    // press.
    h.send(QEvent::MouseButtonPress, p, Qt::LeftButton);
    h.send(QEvent::MouseButtonRelease, p, Qt::NoButton);
    h.send(QEvent::MouseButtonDblClick, p, Qt::LeftButton);
    h.send(QEvent::MouseButtonRelease, p, Qt::NoButton);
    QCOMPARE(h.clickRows, QList<int>({7}));
    QCOMPARE(h.grid->GetRowEx(), 7);
    // No editor is opened, though the same cell was pressed twice.
    QVERIFY(!h.editor());
  }

  void doubleClickFromTheWindowSystemClicksOnce() {
    // Through the window, as a real mouse: Qt makes the double click itself.
    Harness h;
    QVERIFY(h.ready);
    QWindow* window = h.dialog.windowHandle();
    QVERIFY(window);
    const QPoint p = h.grid->viewport()->mapTo(&h.dialog, h.cellCenter(6, 1));
    // The double click through the window raises one click. A later single click elsewhere raises
    // another, so the grid is not left swallowing presses.
    QTest::mouseDClick(window, Qt::LeftButton, {}, p);
    QCOMPARE(h.clickRows, QList<int>({6}));
    QTest::mouseClick(window, Qt::LeftButton, {}, h.grid->viewport()->mapTo(&h.dialog, h.cellCenter(9, 0)));
    QCOMPARE(h.clickRows, QList<int>({6, 9}));
  }

  void doubleClickOnAnotherCellDoesNotMoveTheCurrentCell() {
    // A second press that lands in the next cell is still no click.
    Harness h;
    QVERIFY(h.ready);
    h.send(QEvent::MouseButtonPress, h.cellCenter(1, 0), Qt::LeftButton);
    h.send(QEvent::MouseButtonRelease, h.cellCenter(1, 0), Qt::NoButton);
    // The double click lands on row 2, yet the current row stays 1.
    h.send(QEvent::MouseButtonDblClick, h.cellCenter(2, 0), Qt::LeftButton);
    h.send(QEvent::MouseButtonRelease, h.cellCenter(2, 0), Qt::NoButton);
    QCOMPARE(h.clickRows, QList<int>({1}));
    QCOMPARE(h.grid->GetRowEx(), 1);
  }

  void typingAndEnterEditWithoutClicking() {
    Harness h;
    QVERIFY(h.ready);
    h.grid->setCurrentIndex(h.grid->model()->index(5, 2));
    QTest::keyClick(h.grid, '3');  // opens the editor with the typed character
    QLineEdit* editor = h.editor();
    QVERIFY(editor);
    // Appended after the typed 3, giving 3,14, which is stored as typed, decimal comma and all.
    QTest::keyClicks(editor, ",14");
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!h.editor());
    QCOMPARE(h.grid->GetCellEx(2, 5), QStringLiteral("3,14"));
    // The text reaches the grid's table as well as its display.
    QCOMPARE(std::string(h.grid->table().cell(5, 2)), std::string("3,14"));
    // Editing by keys raises no click event, and Enter leaves the current row where it was.
    QVERIFY(h.clickRows.isEmpty());
    QCOMPARE(h.grid->GetRowEx(), 5);
  }

  void enterOpensTheEditorAndEscapeAbandonsIt() {
    Harness h;
    QVERIFY(h.ready);
    h.grid->setCurrentIndex(h.grid->model()->index(1, 0));
    // Set through the model so the editor opens with this existing text.
    h.model()->setData(h.grid->model()->index(1, 0), QStringLiteral("стар"));
    QTest::keyClick(h.grid, Qt::Key_Return);
    QLineEdit* editor = h.editor();
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("стар"));
    editor->selectAll();
    QTest::keyClicks(editor, "new");
    QTest::keyClick(editor, Qt::Key_Escape);
    QTRY_VERIFY(!h.editor());
    // Escape drops the typed text, and the cell keeps its old value.
    QCOMPARE(h.grid->GetCellEx(0, 1), QStringLiteral("стар"));
    QVERIFY(h.clickRows.isEmpty());
  }

  void movingAwayCommitsTheEditThenClicks() {
    Harness h;
    QVERIFY(h.ready);
    QTest::keyClick(h.grid, '7');
    QVERIFY(h.editor());
    // Down inside the editor commits the 7 to row 0 and moves to row 1, raising one click for it.
    QTest::keyClick(h.editor(), Qt::Key_Down);
    QCOMPARE(h.grid->GetCellEx(0, 0), QStringLiteral("7"));
    QCOMPARE(h.clickRows, QList<int>({1}));

    QTest::keyClick(h.grid, '8');
    QVERIFY(h.editor());
    // A press elsewhere commits the 8 typed on row 1 before moving to row 4.
    h.click(4, 2);
    QCOMPARE(h.grid->GetCellEx(0, 1), QStringLiteral("8"));
    QCOMPARE(h.clickRows, QList<int>({1, 4}));
  }

  // The click handler may open a modal message box (the error dialog) while
  // an editor is open or just closing: the edit is committed exactly once and
  // the view is never asked about an editor it has already let go.
  void modalBoxOnClickWhileEditing_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<int>("commits");
    QTest::newRow("typed, press on another cell") << "press" << 1;
    QTest::newRow("typed, Down in the editor") << "down" << 1;
    QTest::newRow("typed, Enter, press at once") << "enter+press" << 1;
    QTest::newRow("typed, Enter, Down at once") << "enter+down" << 1;
    // The box takes the focus from the editor just opened: like any switch
    // of window, that ends the edit, keeping the unchanged text.
    QTest::newRow("press on the current cell") << "current" << 1;
  }
  void modalBoxOnClickWhileEditing() {
    QFETCH(QString, scenario);
    QFETCH(int, commits);
    // Qt's warning about an editor that does not belong to the view fails the test instead of
    // being logged.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("does not belong to this view")));
    Harness h;
    QVERIFY(h.ready);
    int boxes = 0;
    QObject::connect(h.grid, &TableGrid::gridClick, [&] {
      ++boxes;
      QMessageBox box(QMessageBox::Critical, QStringLiteral("velmaris"), QStringLiteral("грешка"),
                      QMessageBox::Ok, &h.dialog);
      // Answers the box from inside its own exec, so the handler returns.
      QTimer::singleShot(0, &box, [&box] { box.done(QMessageBox::Ok); });
      box.exec();
    });
    // Counts the delegate's commits, to prove the edit is written once, not twice and not lost.
    QSignalSpy committed(h.grid->itemDelegate(), &QAbstractItemDelegate::commitData);
    if (scenario == "current") {
      h.click(0, 0);
    } else {
      QTest::keyClick(h.grid, '7');
      QVERIFY(h.editor());
      // The enter scenarios close the editor first, then move at once while it is still closing.
      if (scenario.startsWith("enter")) QTest::keyClick(h.editor(), Qt::Key_Return);
      if (scenario.endsWith("press")) h.click(4, 2);
      else QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    }
    // Two passes let deferred editor closing and deletion run before the checks.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(boxes, 1);
    QCOMPARE(committed.count(), commits);
    // In the current-cell scenario nothing was typed, so the one commit writes back the empty
    // text.
    QCOMPARE(h.grid->GetCellEx(0, 0), scenario == "current" ? QString() : QStringLiteral("7"));
    QVERIFY(!h.editor());
  }

  void enterNeverReachesTheWindow() {
    Harness h;
    QVERIFY(h.ready);
    QSignalSpy pressed(h.defaultButton, &QPushButton::clicked);
    // A window shortcut on Return shows whether Enter escapes from the grid to the dialog.
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Return), &h.dialog);
    QSignalSpy fired(shortcut, &QShortcut::activated);

    // Without the grid, Enter reaches the window's shortcut.
    h.other->setFocus();
    QTest::keyClick(h.other, Qt::Key_Return);
    // The shortcut does fire while another widget has the focus.
    QCOMPARE(fired.count(), 1);

    h.grid->setFocus();
    QTest::keyClick(h.grid, Qt::Key_Return);  // opens
    QVERIFY(h.editor());
    QTest::keyClicks(h.editor(), "12");
    QTest::keyClick(h.editor(), Qt::Key_Return);  // confirms
    QTRY_VERIFY(!h.editor());
    QTest::keyClick(h.grid, Qt::Key_Enter);  // keypad Enter opens again
    QVERIFY(h.editor());
    QTest::keyClick(h.editor(), Qt::Key_Escape);
    QTRY_VERIFY(!h.editor());
    // Still one: neither Return nor keypad Enter, opening or confirming an edit, reached the
    // shortcut or the default button.
    QCOMPARE(fired.count(), 1);
    QCOMPARE(pressed.count(), 0);
    QCOMPARE(h.grid->GetCellEx(0, 0), QStringLiteral("12"));
    QVERIFY(h.clickRows.isEmpty());
  }

  void enterDoesNotPressDefaultButtonOfADialog() {
    Harness h;
    QVERIFY(h.ready);
    QSignalSpy pressed(h.defaultButton, &QPushButton::clicked);
    QTest::keyClick(h.grid, Qt::Key_Return);
    QVERIFY(h.editor());
    QTest::keyClick(h.editor(), Qt::Key_Return);
    QTRY_VERIFY(!h.editor());
    // Escape on the grid with no editor open leaves the dialog open.
    QTest::keyClick(h.grid, Qt::Key_Escape);
    QCOMPARE(pressed.count(), 0);
    QVERIFY(h.dialog.isVisible());

    // Outside the grid the same key does press it.
    h.other->setFocus();
    QTest::keyClick(h.other, Qt::Key_Return);
    QCOMPARE(pressed.count(), 1);
  }

  void tabCommitsTheEditAndLeavesTheGrid() {
    Harness h;
    QVERIFY(h.ready);
    QTest::keyClick(h.grid, '5');
    QVERIFY(h.editor());
    QTest::keyClick(h.editor(), Qt::Key_Tab);
    // Tab commits and moves the focus on to the plain edit. The focus may arrive later, so the
    // compare retries.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(h.other));
    QVERIFY(!h.editor());
    QCOMPARE(h.grid->GetCellEx(0, 0), QStringLiteral("5"));
    // The current cell stays put, and leaving the grid raises no click.
    QCOMPARE(h.grid->currentIndex(), h.grid->model()->index(0, 0));
    QVERIFY(h.clickRows.isEmpty());
  }

  void dragSelectsARangeButOnlyThePressClicks() {
    Harness h;
    QVERIFY(h.ready);
    h.send(QEvent::MouseButtonPress, h.cellCenter(1, 0), Qt::LeftButton);
    h.send(QEvent::MouseMove, h.cellCenter(3, 1), Qt::LeftButton);
    h.send(QEvent::MouseMove, h.cellCenter(4, 2), Qt::LeftButton);
    h.send(QEvent::MouseButtonRelease, h.cellCenter(4, 2), Qt::NoButton);
    QCOMPARE(h.clickRows, QList<int>({1}));
    QCOMPARE(h.grid->currentIndex(), h.grid->model()->index(1, 0));
    // Rows 1 to 4 of columns 0 to 2 give 4 x 3 = 12 cells, while the current cell stays where the
    // press was.
    QCOMPARE(h.grid->selectionModel()->selectedIndexes().size(), 4 * 3);
    QVERIFY(h.grid->selectionModel()->isSelected(h.grid->model()->index(4, 2)));
  }

  void scrollingDoesNotClick() {
    Harness h;
    QVERIFY(h.ready);
    h.grid->setDesign(500, 3, 64, 22);
    QScrollBar* bar = h.grid->verticalScrollBar();
    // A downward wheel turn over the cells, which scrolls the view.
    QWheelEvent wheel(QPointF(20, 20), h.grid->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(),
                      QPoint(0, -240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(h.grid->viewport(), &wheel);
    QVERIFY(bar->value() > 0);
    bar->setValue(bar->maximum());
    // A page step of the scroll bar moves the view but not the current cell.
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    QVERIFY(h.clickRows.isEmpty());
    QCOMPARE(h.grid->GetRowEx(), 0);
  }

  // Columns and rows read through withHeading's heading A1:C1 and block B3:C4. Cells outside the
  // table, negative indices included, read as empty.
  void getCellExReadsMergedBlocksAndGivesEmptyOutside_data() {
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::newRow("heading") << 0 << 0 << QStringLiteral("Мерни единици");
    QTest::newRow("inside heading") << 1 << 0 << QStringLiteral("Мерни единици");
    QTest::newRow("end of heading") << 2 << 0 << QStringLiteral("Мерни единици");
    // Row 3, column 2 lies in B3:C4 (rows 2 and 3, columns 1 and 2), so it reads the block's text.
    QTest::newRow("block corner") << 2 << 3 << QStringLiteral("блок");
    // Column 0 of row 3 lies beside the block and was never set.
    QTest::newRow("left of block") << 0 << 3 << QString();
    QTest::newRow("plain cell") << 2 << 5 << QStringLiteral("2,54");
    QTest::newRow("past last column") << 3 << 5 << QString();
    QTest::newRow("past last row") << 0 << 10 << QString();
    QTest::newRow("negative column") << -1 << 0 << QString();
    QTest::newRow("negative row") << 0 << -1 << QString();
  }
  void getCellExReadsMergedBlocksAndGivesEmptyOutside() {
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(QString, text);
    Harness h;
    QVERIFY(h.ready);
    h.model()->setTable(withHeading());
    QCOMPARE(h.grid->GetCellEx(col, row), text);
  }

  void twoColumnTableHasNoFactorColumn() {
    Harness h;
    QVERIFY(h.ready);
    velmaris::Table t = velmaris::Table::Design(5, 2, 64, 22);
    t.setCell(1, 0, "m");
    t.setCell(1, 1, "1000");
    h.model()->setTable(t);
    h.click(1, 1);
    QCOMPARE(h.clickRows, QList<int>({1}));
    QCOMPARE(h.grid->GetCellEx(1, 1), QStringLiteral("1000"));
    // With only two columns, a third column reads as empty.
    QCOMPARE(h.grid->GetCellEx(2, 1), QString());
  }

  void loadingKeepsTheCurrentCellAndAppliesTheLayout() {
    Harness h;
    QVERIFY(h.ready);
    h.click(3, 1);
    // Cleared so that only click events raised by the loading itself would show.
    h.clickRows.clear();
    velmaris::Table t = withHeading();
    t.defaultRowHeight = 17;
    t.rowHeights.assign(10, 17);
    // One row taller than the rest, so a per-row height must be applied, not just the default.
    t.rowHeights[6] = 35;
    t.colWidths = {30, 90, 64};
    t.verticalAlignment = velmaris::VerticalAlignment::Bottom;
    h.model()->setTable(t);

    QVERIFY(h.clickRows.isEmpty());
    QCOMPARE(h.grid->currentIndex(), h.grid->model()->index(3, 1));
    QCOMPARE(h.grid->rowHeight(5), 17);
    QCOMPARE(h.grid->rowHeight(6), 35);
    QCOMPARE(h.grid->columnWidth(0), 30);
    QCOMPARE(h.grid->columnWidth(1), 90);
    // The spans come from withHeading's merged blocks: the heading over three columns, and the
    // block two by two.
    QCOMPARE(h.grid->columnSpan(0, 0), 3);
    QCOMPARE(h.grid->rowSpan(2, 1), 2);
    QCOMPARE(h.grid->columnSpan(2, 1), 2);
    const auto alignment =
        h.grid->model()->index(5, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>();
    QCOMPARE(alignment & Qt::AlignVertical_Mask, Qt::AlignBottom);
    // A loaded table shows neither row nor column headers.
    QVERIFY(h.grid->horizontalHeader()->isHidden());
    QVERIFY(h.grid->verticalHeader()->isHidden());
  }

  void loadingAgainForgetsTheFormerSizesAndSpans() {
    Harness h;
    QVERIFY(h.ready);
    velmaris::Table first = withHeading();
    first.rowHeights[6] = 35;
    h.model()->setTable(first);
    // The second load must reset the heights, widths and spans of the first.
    h.model()->setTable(velmaris::Table::Design(10, 3, 50, 19));
    QCOMPARE(h.grid->rowHeight(6), 19);
    QCOMPARE(h.grid->columnWidth(2), 50);
    QCOMPARE(h.grid->columnSpan(0, 0), 1);
    // Row 0, column 1 is no longer under a heading, and the blank table has no text there.
    QCOMPARE(h.grid->GetCellEx(1, 0), QString());
  }

  void picturesAreDrawnOverTheirMergedCells() {
    Harness h;
    QVERIFY(h.ready);
    const QByteArray png = redPng();
    QVERIFY(!png.isEmpty());

    velmaris::Table t = velmaris::Table::Design(10, 3, 64, 22);
    // A 100 x 30 picture anchored on a 2 x 2 block of 64 x 22 cells, so it covers only part of the
    // block.
    t.pictures.push_back({.row = 2, .col = 0, .rows = 2, .cols = 2, .width = 100, .height = 30,
                          .data = {png.begin(), png.end()}});
    t.merged.push_back({2, 0, 2, 2});
    velmaris::TablePicture broken = t.pictures.back();
    broken.row = 6;
    // Data the loader cannot turn into a picture; the test expects no picture for this cell.
    broken.data = {0x89, 'P', 'N', 'G', 0, 1, 2};
    t.pictures.push_back(broken);
    t.merged.push_back({6, 0, 2, 2});
    h.model()->setTable(t);

    const QImage shown = h.grid->model()->index(2, 0).data(TableModel::PictureRole).value<QImage>();
    QCOMPARE(shown.size(), QSize(100, 30));
    QVERIFY(!h.grid->model()->index(6, 0).data(TableModel::PictureRole).isValid());
    QCOMPARE(h.grid->columnSpan(6, 0), 2);  // a dropped picture keeps its merge

    const QRect span = h.grid->visualRect(h.grid->model()->index(2, 0));
    const QImage screen = h.grid->viewport()->grab().toImage();
    // 90 px in lies inside the picture's 100 px width and is red; 110 px in lies past the picture.
    QCOMPARE(screen.pixelColor(span.topLeft() + QPoint(90, 25)), QColor(Qt::red));
    QVERIFY(screen.pixelColor(span.topLeft() + QPoint(110, 25)) != QColor(Qt::red));
  }

  // Only the blocks in sight are Qt's spans; a block that starts above the
  // view and reaches into it is one of them, whole: a press on any part of
  // it gives its top-left cell, and a second press edits that cell.
  void blockStartingAboveTheViewIsHitWhole() {
    Harness h;
    QVERIFY(h.ready);
    h.model()->setTable(withTallBlock());
    // Row 60 at the top puts the tall block's first row, 40, above the view while its lower rows
    // show.
    h.grid->scrollTo(h.grid->model()->index(60, 3), QAbstractItemView::PositionAtTop);
    QVERIFY(h.grid->rowViewportPosition(40) < 0);
    QCOMPARE(h.grid->QTableView::rowSpan(40, 0), 40);
    QCOMPARE(h.grid->QTableView::columnSpan(40, 0), 2);
    // A point in column 1 at row 70, in the block's lower right part.
    const QPoint lowerRight(h.grid->columnViewportPosition(1) + 40,
                            h.grid->rowViewportPosition(70) + 10);
    QCOMPARE(h.grid->indexAt(lowerRight), h.grid->model()->index(40, 0));
    // The click makes the block's top-left cell current without opening the editor.
    QTest::mouseClick(h.grid->viewport(), Qt::LeftButton, {}, lowerRight);
    QCOMPARE(h.clickRows, QList<int>({40}));
    QCOMPARE(h.grid->currentIndex(), h.grid->model()->index(40, 0));
    QVERIFY(!h.editor());
    // A press in the block far from row 40 is a press on the current cell, so it opens the editor.
    h.press(70, 1);  // within the same block: the current cell again
    QVERIFY(h.editor());
    QCOMPARE(h.editor()->text(), QStringLiteral("висок блок"));
    QCOMPARE(h.clickRows, QList<int>({40, 40}));
  }

  // Keys move from the current cell's block even when it is out of sight,
  // and into a block that was out of sight before the move.
  void keysMoveIntoAndAcrossBlocksOutOfSight() {
    Harness h;
    QVERIFY(h.ready);
    h.model()->setTable(withTallBlock());
    h.grid->setCurrentIndex(h.grid->model()->index(39, 1));
    h.grid->scrollToTop();
    // Row 40 starts below the viewport, so its block is not among the view's spans yet.
    QVERIFY(h.grid->rowViewportPosition(40) >= h.grid->viewport()->height());
    QTest::keyClick(h.grid, Qt::Key_Down);  // into the tall block, below the view
    QCOMPARE(h.clickRows, QList<int>({40}));
    QCOMPARE(h.grid->currentIndex(), h.grid->model()->index(40, 1));
    // The current cell covers the whole 40-row block: 40 x 22 = 880 px, less the 1 px grid line,
    // is 879.
    QCOMPARE(h.grid->visualRect(h.grid->currentIndex()).height(), 40 * 22 - 1);  // less the grid line
    h.grid->scrollToTop();  // the current block out of sight
    // Down from the block goes to the row after it: 40 + 40 = 80.
    QTest::keyClick(h.grid, Qt::Key_Down);  // past the whole block
    QCOMPARE(h.clickRows, QList<int>({40, 80}));
    QCOMPARE(h.grid->currentIndex(), h.grid->model()->index(80, 1));
    QCOMPARE(h.grid->GetCellEx(0, 80), QString());

    h.grid->setCurrentIndex(h.grid->model()->index(150, 0));
    h.grid->scrollToTop();
    h.clickRows.clear();
    // From column 0, Right skips column 1, which the row's block covers, and lands on column 2.
    QTest::keyClick(h.grid, Qt::Key_Right);  // across the 1 x 2 block of row 150
    QCOMPARE(h.grid->currentIndex(), h.grid->model()->index(150, 2));
    QCOMPARE(h.clickRows, QList<int>({150}));
  }

  // What a sheet of many blocks costs the view: the grid answers for every
  // block, Qt holds as spans only those in sight and the current cell's.
  void onlyBlocksInSightAreSpans() {
    Harness h;
    QVERIFY(h.ready);
    velmaris::Table t = velmaris::Table::Design(5000, 6, 64, 22);
    // 5000 rows with three 1 x 2 blocks each make 15000 blocks.
    for (int r = 0; r < 5000; ++r)
      for (int c = 0; c < 6; c += 2) t.merged.push_back({r, c, 1, 2});
    h.model()->setTable(std::move(t));
    // The grid's own columnSpan answers for any cell of a block, its second cell included,
    // wherever the block lies.
    QCOMPARE(h.grid->columnSpan(4000, 2), 2);
    QCOMPARE(h.grid->columnSpan(4000, 3), 2);
    QCOMPARE(h.grid->rowSpan(4000, 3), 1);
    // Qt's own span is kept only near the view: row 4000 is far below it, while row 5 is in sight.
    QCOMPARE(h.grid->QTableView::columnSpan(4000, 2), 1);
    QCOMPARE(h.grid->QTableView::columnSpan(5, 2), 2);
    h.grid->scrollTo(h.grid->model()->index(4000, 0), QAbstractItemView::PositionAtTop);
    QCOMPARE(h.grid->QTableView::columnSpan(4000, 2), 2);
    // After the scroll the spans follow: row 4000 gains its span and row 5 loses it.
    QCOMPARE(h.grid->QTableView::columnSpan(5, 2), 1);
    QCOMPARE(h.grid->QTableView::columnSpan(0, 0), 2);  // the current cell's block
    // A larger view shows more blocks at once.
    const int below = h.grid->rowAt(h.grid->viewport()->height() - 1) + 3;
    QCOMPARE(h.grid->QTableView::columnSpan(below, 4), 1);
    h.dialog.resize(300, 600);
    // A taller dialog brings that row into sight. The spans update once the resize is laid out, so
    // the compare retries.
    QTRY_COMPARE(h.grid->QTableView::columnSpan(below, 4), 2);
  }

  // An anchor may reach far past a small table (a damaged or hostile file):
  // only the part inside the picture's cells is made and kept.
  void pictureReachingPastTheTableKeepsOnlyWhatShows() {
    Harness h;
    QVERIFY(h.ready);
    const QByteArray png = redPng();
    QVERIFY(!png.isEmpty());

    velmaris::Table t = velmaris::Table::Design(10, 3, 64, 22);
    // The picture claims 60000 rows and 200 columns at 20000 px square, far beyond a 10 x 3 table.
    t.pictures.push_back({.row = 8, .col = 1, .rows = 60000, .cols = 200,
                          .width = 20000, .height = 20000,  // 1.6 GB stretched whole
                          .data = {png.begin(), png.end()}});
    t.merged.push_back({8, 1, 60000, 200});  // cut at the table's edge: 2 x 2
    velmaris::TablePicture unmerged = t.pictures.back();  // a second one whose cell is not merged
    unmerged.row = 0;
    t.pictures.push_back(unmerged);
    h.model()->setTable(t);

    // Cut to the block inside the table, rows 8 and 9 and columns 1 and 2: 2 x 64 = 128 by 2 x 22
    // = 44.
    QCOMPARE(h.grid->model()->index(8, 1).data(TableModel::PictureRole).value<QImage>().size(),
             QSize(128, 44));
    // With no merge, the picture keeps only its one 64 x 22 cell.
    QCOMPARE(h.grid->model()->index(0, 1).data(TableModel::PictureRole).value<QImage>().size(),
             QSize(64, 22));
    const QImage screen = h.grid->viewport()->grab().toImage();
    const QRect block = h.grid->visualRect(h.grid->model()->index(8, 1));
    // The block's visual rectangle is one pixel smaller each way for the grid line.
    QCOMPARE(block.size(), QSize(127, 43));
    QCOMPARE(screen.pixelColor(block.bottomRight() - QPoint(1, 1)), QColor(Qt::red));
    QCOMPARE(screen.pixelColor(h.cellCenter(0, 1)), QColor(Qt::red));
  }

  void loadingASmallerTableKeepsTheCurrentCellInside() {
    Harness h;
    QVERIFY(h.ready);
    h.click(40, 2);
    h.model()->setTable(velmaris::Table::Design(12, 2, 64, 22));
    // The former current cell, row 40 column 2, lies past the new table, so it moves to the last
    // row and column, 11 and 1.
    QCOMPARE(h.grid->currentIndex(), h.grid->model()->index(11, 1));
  }

  void currentRowIsPaintedInTheHighlightColour() {
    Harness h;
    QVERIFY(h.ready);
    // The colour the current row is expected to be painted in.
    const QColor highlight(0xB9, 0xD1, 0xEA);
    auto colourAt = [&](int row, int col) {
      return h.grid->viewport()->grab().toImage().pixelColor(h.cellCenter(row, col));
    };
    // The current cell is selected; the style tints it only as a focus mark.
    QCOMPARE(colourAt(0, 1), highlight);
    QCOMPARE(colourAt(0, 2), highlight);
    QVERIFY(colourAt(1, 1) != highlight);
    h.grid->selectAll();  // a selected range does not hide the current row
    QCOMPARE(colourAt(0, 2), highlight);
    QVERIFY(colourAt(1, 1) != highlight);
    QTest::keyClick(h.grid, Qt::Key_Down);
    QCOMPARE(colourAt(1, 2), highlight);
    QVERIFY(colourAt(0, 2) != highlight);
    h.other->setFocus();
    // The current row stays painted after the grid loses the focus.
    QCOMPARE(colourAt(1, 0), highlight);
  }

  void loadsAndScrollsASheetOf65536Rows() {
    Harness h;
    QVERIFY(h.ready);
    velmaris::Table t = velmaris::Table::Design(65536, 10, 64, 17);
    // The values r * 10 + c make each text unique: row 65533, column 9 holds 655339.
    for (int r = 0; r < t.rowCount(); ++r)
      for (int c = 0; c < t.colCount(); ++c) t.setCell(r, c, std::to_string(r * 10 + c));
    // Every row with its own height, as some spreadsheet programs save them.
    t.rowHeights.assign(65536, 20);
    t.rowHeights[65000] = 40;
    // The last two rows are merged across all ten columns.
    t.merged.push_back({65534, 0, 2, 10});
    h.model()->setTable(std::move(t));

    QCOMPARE(h.grid->model()->rowCount(), 65536);
    QCOMPARE(h.grid->rowHeight(0), 20);
    QCOMPARE(h.grid->rowHeight(64999), 20);
    QCOMPARE(h.grid->rowHeight(65000), 40);
    QCOMPARE(h.grid->rowHeight(65535), 20);
    QCOMPARE(h.grid->GetCellEx(9, 65533), QStringLiteral("655339"));
    // Row 65535 lies in the block of rows 65534 and 65535, so it reads the block's top-left cell:
    // 65534 x 10 + 0 = 655340.
    QCOMPARE(h.grid->GetCellEx(9, 65535), QStringLiteral("655340"));
    h.grid->scrollToBottom();
    // Scrolling to the end raises no click.
    QVERIFY(h.clickRows.isEmpty());
    h.click(65534, 3);
    QCOMPARE(h.clickRows, QList<int>({65534}));
    QTest::keyClick(h.grid, Qt::Key_Up);
    QCOMPARE(h.clickRows, QList<int>({65534, 65533}));
  }

  void failedImportLeavesTheGridAsItWas() {
    Harness h;
    QVERIFY(h.ready);
    h.model()->setTable(withHeading());
    h.click(2, 0);
    try {
      // The import throws without touching the table already loaded.
      h.grid->importFile("no-such-table.xls", velmaris::NumberLocale{U',', U' '});
      QFAIL("no error raised");
    } catch (const velmaris::EFOpenError& e) {
      // The full path in the system's own separators (backslashes on Windows).
      const std::string path =
          QDir::toNativeSeparators(QDir::current().absoluteFilePath("no-such-table.xls")).toStdString();
      QCOMPARE(e.className(), std::string("EFOpenError"));
      // The message names the absolute path and the system's reason.
      QCOMPARE(e.message(), "Cannot open file \"" + path + "\". No such file or directory");
    }
    QCOMPARE(h.grid->model()->rowCount(), 10);
    QCOMPARE(h.grid->GetCellEx(2, 0), QStringLiteral("Мерни единици"));
    QCOMPARE(h.grid->columnSpan(0, 0), 3);
    // The current row survives the failure too.
    QCOMPARE(h.grid->GetRowEx(), 2);
  }

  void importedTableIsShownWithItsSizesAndBottomAligned() {
    // data.xls is the bundled unit table, in the tests' working folder.
    Harness h;
    QVERIFY(h.ready);
    h.grid->importFile("data.xls", velmaris::NumberLocale{U',', U' '});
    const velmaris::Table& t = h.grid->table();
    QVERIFY(t.rowCount() > 1);
    QCOMPARE(h.grid->model()->rowCount(), t.rowCount());
    QCOMPARE(h.grid->model()->columnCount(), t.colCount());
    QCOMPARE(t.verticalAlignment, velmaris::VerticalAlignment::Bottom);
    // Every row height and column width of the view matches the imported table.
    for (int r = 0; r < t.rowCount(); ++r) QCOMPARE(h.grid->rowHeight(r), t.rowHeights[r]);
    for (int c = 0; c < t.colCount(); ++c) QCOMPARE(h.grid->columnWidth(c), t.colWidths[c]);
    QCOMPARE(h.grid->GetRowEx(), 0);
    // A row whose third cell has a text of its own (the table's headings are
    // merged blocks, whose cells read the heading).
    int row = 0;
    while (row < t.rowCount() && t.cell(row, 2).empty()) ++row;
    QVERIFY(row < t.rowCount());
    QCOMPARE(h.grid->GetCellEx(2, row), QString::fromStdString(std::string(t.cell(row, 2))));
    QVERIFY(h.clickRows.isEmpty());
  }
};

VELMARIS_TEST_MAIN(GridTest)
#include "tst_grid.moc"
