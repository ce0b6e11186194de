#pragma once
// Where the program's windows go on the screen: the framed window (title bar
// and border included) centred in the work area of its screen, and, where it
// does not fit there (a large scaling factor on a small screen), its title
// bar at the top of the work area so that it can still be reached and moved.

#include <QMargins>
#include <QRect>
#include <optional>

class QWidget;

namespace velmaris::ui {

// The top-left corner for a frame of `frameSize` in `workArea`: centred on
// each axis where it fits, at the work area's top (left) edge where it does
// not.
//   PlaceFrame({1280, 1024}, {0, 0, 1280, 1024}) -> (0, 0)
//   PlaceFrame({490, 520}, {0, 0, 1280, 1024})   -> (395, 252)
//   PlaceFrame({970, 1010}, {0, 0, 1280, 900})   -> (155, 0)
QPoint PlaceFrame(const QSize& frameSize, const QRect& workArea);

// Centres `window` as PlaceFrame says, in the work area of its owner's screen
// (its own when it has none). Before a window is first mapped its frame is
// not known yet: on X11 it is asked of the window manager
// (_NET_REQUEST_FRAME_EXTENTS); where the window manager cannot tell, the
// window is placed as if unframed and placed again once the frame is known.
// `everyShowing`: at each showing (the About window) or at the first only
// (the main window).
void KeepCentred(QWidget* window, bool everyShowing);

// A window that asks for no minimise function may still be minimised: Openbox
// ignores that part of the request (it still lists _NET_WM_ACTION_MINIMIZE
// and honours a minimise request), and it minimises a window's owner together
// with it, so the main window would vanish with the About window or a message
// box. Installed on such a window, this undoes a
// minimising of the window and of its owner at once.
void RefuseMinimising(QWidget* window);

// The frame the window manager will put around `window`, asked before the
// window is mapped; nothing where the platform or window manager cannot say.
std::optional<QMargins> AskFrameMargins(QWidget* window);

}  // namespace velmaris::ui
