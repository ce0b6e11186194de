#pragma once
// How every window of the program looks, whatever the desktop: the bundled
// Tahoma at 8 points, one style and one complete light palette, the icon, and
// Qt's own texts (context menus, standard buttons) in Bulgarian.

class QApplication;
class QPalette;

namespace velmaris::ui {

// The light palette of the whole program: every colour role in every colour
// group, so nothing of a dark desktop palette shows through.
QPalette ProgramPalette();

// Applies the font, style, palette and icon to `app`, and loads Qt's
// Bulgarian translation. Called once at start, before any window is made.
void UseProgramLook(QApplication& app);

}  // namespace velmaris::ui
