#pragma once
// The room the main window's texts take. Its pixel layout was made for
// Tahoma at 11 pixels with every glyph advancing by its design width, on
// lines of 11 pixels (9 above the baseline, 2 below: the font's own line at
// that size), and so it must be laid out on every system and with every Qt
// platform the program runs on; a font engine that fits the advances to
// whole pixels makes the captions wider (a tab strip of four rows, cut
// headings) and one with another line height moves every text.

#include <QStringList>

class QWidget;

namespace velmaris::testing {

// Every caption of `window` (labels, buttons, tabs) whose laid-out width is
// not the design width of its text in its widget's font, and every font of
// theirs that is not the program's own Tahoma (a system's Tahoma of the same
// name has other widths) or whose line is not the one above, one
// description each; empty when all take their room.
QStringList TextsOutOfTheirRoom(QWidget* window);

}  // namespace velmaris::testing
