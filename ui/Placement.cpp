#include "ui/Placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifdef VELMARIS_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace velmaris::ui {

namespace {

#ifdef VELMARIS_HAVE_XCB

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

// The CARDINAL/ATOM list `property` of `window`, at most `max` entries.
std::vector<uint32_t> Property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                               xcb_atom_t type, uint32_t max) {
  std::vector<uint32_t> values;
  const auto cookie = xcb_get_property(c, 0, window, property, type, 0, max);
  xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
  if (reply && reply->format == 32 && reply->type == type) {
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
    values.assign(data, data + xcb_get_property_value_length(reply) / 4);
  }
  std::free(reply);
  return values;
}

// EWMH: a client may ask the window manager, before mapping its window, to
// set _NET_FRAME_EXTENTS to the frame it would give it.
std::optional<QMargins> AskX11FrameExtents(QWidget* widget) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection()) return std::nullopt;
  xcb_connection_t* c = x11->connection();
  const auto window = static_cast<xcb_window_t>(widget->winId());
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (!window || !screen) return std::nullopt;
  const xcb_window_t root = screen->root;
  const xcb_atom_t request = Atom(c, "_NET_REQUEST_FRAME_EXTENTS");
  const xcb_atom_t extents = Atom(c, "_NET_FRAME_EXTENTS");
  const xcb_atom_t supported = Atom(c, "_NET_SUPPORTED");
  if (request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE) return std::nullopt;
  const std::vector<uint32_t> features = Property(c, root, supported, XCB_ATOM_ATOM, 4096);
  if (std::find(features.begin(), features.end(), request) == features.end()) return std::nullopt;

  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = request;
  xcb_send_event(c, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(c);
  // The window manager answers at once by setting the property; a busy one
  // gets a quarter of a second, after which the frame is learnt on mapping.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
  do {
    const std::vector<uint32_t> lrtb = Property(c, window, extents, XCB_ATOM_CARDINAL, 4);
    if (lrtb.size() == 4) {
      const qreal ratio = widget->devicePixelRatioF();
      auto scaled = [ratio](uint32_t v) { return qRound(v / ratio); };
      return QMargins(scaled(lrtb[0]), scaled(lrtb[2]), scaled(lrtb[1]), scaled(lrtb[3]));
    }
    QThread::msleep(2);
  } while (std::chrono::steady_clock::now() < deadline);
  return std::nullopt;
}

#endif

QMargins KnownMargins(const QWidget* window) {
  const QRect frame = window->frameGeometry();
  const QRect client = window->geometry();
  return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
          frame.bottom() - client.bottom()};
}

// Centres its window at showing; when the frame turns out different from the
// one it was placed with (learnt only once the window manager framed it), it
// places the window once more.
class Centring : public QObject {
 public:
  Centring(QWidget* window, bool everyShowing)
      : QObject(window), window_(window), everyShowing_(everyShowing) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_) return false;
    switch (event->type()) {
      case QEvent::Show:
        if (everyShowing_ || !placedOnce_) {
          placedOnce_ = true;
          QMargins margins = KnownMargins(window_);
          if (margins.isNull()) margins = AskFrameMargins(window_).value_or(QMargins());
          place(margins);
          // Placed as if unframed: once the window manager has framed the
          // window, its frame is known and it is placed again.
          watching_ = margins.isNull();
        }
        break;
      case QEvent::Move:
      case QEvent::Resize:
        if (watching_ && window_->isVisible()) {
          const QMargins now = KnownMargins(window_);
          const bool framed = !now.isNull() && now.left() >= 0 && now.top() >= 0 &&
                              now.right() >= 0 && now.bottom() >= 0;
          if (framed) {
            watching_ = false;
            place(now);
          }
        }
        break;
      case QEvent::Hide:
        watching_ = false;
        break;
      default:
        break;
    }
    return false;
  }

 private:
  void place(const QMargins& margins) {
    const QWidget* owner = window_->parentWidget();
    const QScreen* screen = owner ? owner->screen() : window_->screen();
    if (!screen) return;
    const QSize frame = window_->size().grownBy(margins);
    const QPoint frameTopLeft = PlaceFrame(frame, screen->availableGeometry());
    // The client area's place, not move(): before Qt has read the frame
    // itself it would take a frame position for the client's.
    window_->setGeometry(QRect(frameTopLeft + QPoint(margins.left(), margins.top()), window_->size()));
  }

  QWidget* window_;
  bool everyShowing_;
  bool placedOnce_ = false;
  bool watching_ = false;
};

// Undoes a minimising of its window, and of the window's owner.
class MinimiseRefusal : public QObject {
 public:
  explicit MinimiseRefusal(QWidget* window) : QObject(window), window_(window) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::WindowStateChange &&
        window_->isMinimized() && !pending_) {
      pending_ = true;
      // After the window manager has finished with both windows.
      QMetaObject::invokeMethod(this, &MinimiseRefusal::restore, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  void restore() {
    pending_ = false;
    QWidget* owner = window_->parentWidget() ? window_->parentWidget()->window() : nullptr;
    for (QWidget* w : {owner, window_.data()}) {
      if (w && w->isMinimized()) {
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        w->show();
      }
    }
    window_->raise();
    window_->activateWindow();
  }

  QPointer<QWidget> window_;
  bool pending_ = false;
};

}  // namespace

void RefuseMinimising(QWidget* window) { window->installEventFilter(new MinimiseRefusal(window)); }

QPoint PlaceFrame(const QSize& frameSize, const QRect& workArea) {
  auto axis = [](int start, int room, int length) {
    return length > room ? start : start + (room - length) / 2;
  };
  return {axis(workArea.left(), workArea.width(), frameSize.width()),
          axis(workArea.top(), workArea.height(), frameSize.height())};
}

std::optional<QMargins> AskFrameMargins([[maybe_unused]] QWidget* window) {
#ifdef VELMARIS_HAVE_XCB
  if (QGuiApplication::platformName() == QLatin1String("xcb")) return AskX11FrameExtents(window);
#endif
  return std::nullopt;
}

void KeepCentred(QWidget* window, bool everyShowing) {
  window->installEventFilter(new Centring(window, everyShowing));
}

}  // namespace velmaris::ui
