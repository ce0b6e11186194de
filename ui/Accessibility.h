#pragma once
// Accessibility roles for this program's own widget classes. Qt describes a
// plain QWidget as a filler, so without help a screen reader would announce
// neither the main window as a window nor a picture control as an image.
// Names and descriptions themselves live in the window layouts
// (accessibleName / accessibleDescription).

namespace velmaris::ui {

// Registers the factory that gives TForm1 the window role, PictureBox the
// graphic role, and the wrapping tab strip tabs that report the rectangles
// they are drawn in (row by row) rather than Qt's single-row ones. Call once the application object exists and before any
// window is created; calling it again does nothing.
//   InstallAccessibleRoles();  // AT-SPI then lists "frame 'Велмарис+'"
//                              // and "image 'Чертеж на наклона'"
void InstallAccessibleRoles();

}  // namespace velmaris::ui
