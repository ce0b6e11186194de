#pragma once
// Accessibility roles for this program's own widget classes. Qt describes a
// plain QWidget as a filler, so without help a screen reader would announce
// neither the main window as a window nor a picture control as an image.
// Names and descriptions themselves live in the window layouts
// (accessibleName / accessibleDescription).

namespace velmaris::ui {

// Registers the factory that gives TForm1 the window role and PictureBox the
// graphic role. Call once the application object exists and before any
// window is created; calling it again does nothing.
//   InstallAccessibleRoles();  // AT-SPI then lists "frame 'Велмарис+'"
//                              // and "image 'Чертеж на наклона'"
void InstallAccessibleRoles();

}  // namespace velmaris::ui
