// Window start, from the exec of the process to the first paint of its main
// window, in one of two programs (run by bench/window_start.py, alternately,
// as fresh processes under one X server):
//
//   window_start_bench velmaris EXEC_NS   the window program's own start
//   window_start_bench empty EXEC_NS      a plain Qt window with 12 tabs
//
// EXEC_NS is the steady clock (CLOCK_MONOTONIC) in nanoseconds just before
// the driver started this process. Prints one JSON line of milliseconds
// since then at each step that can be seen from outside the program's code:
// main entered, application object made, splash shown, first painted and
// fully opaque, the
// About window begun (the imports are done), main window shown, first paint.

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "ui/Application.h"
#include "ui/Main.h"
#include "ui/Splash.h"

namespace {

std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

class Marks {
 public:
  explicit Marks(std::int64_t exec) : exec_(exec) {}
  void mark(const char* name) {
    if (!marks_.count(name)) marks_[name] = (Now() - exec_) / 1e6;
  }
  bool has(const char* name) const { return marks_.count(name) != 0; }
  void print(const char* program) const {
    std::printf("{\"program\": \"%s\"", program);
    for (const auto& [name, ms] : marks_) std::printf(", \"%s\": %.2f", name.c_str(), ms);
    std::printf("}\n");
    std::fflush(stdout);
  }

 private:
  std::int64_t exec_;
  std::map<std::string, double> marks_;
};

// Watches every event of the application for the steps above; quits once
// the main window has painted.
class Watcher : public QObject {
 public:
  Watcher(Marks& marks, QWidget* const& main) : marks_(marks), main_(main) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    switch (event->type()) {
      case QEvent::Show:
        if (auto* splash = qobject_cast<TSplash*>(widget); splash && !marks_.has("splash_shown")) {
          marks_.mark("splash_shown");
          connect(splash, &TSplash::opacityChanged, this, [this](int alpha) {
            if (alpha == 255) marks_.mark("splash_opaque");
          });
        }
        break;
      case QEvent::ChildAdded:
        if (std::strcmp(widget->metaObject()->className(), "TAboutForm") == 0)
          marks_.mark("about_begun");
        break;
      case QEvent::Paint:
        if (qobject_cast<TSplash*>(widget->window())) marks_.mark("splash_painted");
        if (main_ && widget->window() == main_ && !marks_.has("first_paint")) {
          marks_.mark("first_paint");
          QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        break;
      default:
        break;
    }
    return false;
  }

 private:
  Marks& marks_;
  QWidget* const& main_;
};

int RunVelmaris(int argc, char** argv, Marks& marks) {
  TApplication app(argc, argv);
  marks.mark("app_made");
  QWidget* main = nullptr;
  Watcher watcher(marks, main);
  app.installEventFilter(&watcher);
  TForm1 form(app);
  main = &form;
  form.show();
  marks.mark("shown");
  app.exec();
  marks.print("velmaris");
  return 0;
}

int RunEmpty(int argc, char** argv, Marks& marks) {
  QApplication app(argc, argv);
  marks.mark("app_made");
  QWidget* main = nullptr;
  Watcher watcher(marks, main);
  app.installEventFilter(&watcher);
  QTabWidget window;
  for (int i = 1; i <= 12; ++i) {
    const QString caption = QStringLiteral("Страница %1").arg(i);
    window.addTab(new QLabel(caption), caption);
  }
  window.setFixedSize(484, 491);
  main = &window;
  window.show();
  marks.mark("shown");
  app.exec();
  marks.print("empty");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s velmaris|empty EXEC_NS\n", argv[0]);
    return 2;
  }
  Marks marks(std::strtoll(argv[2], nullptr, 10));
  marks.mark("main");
  const std::string which = argv[1];
  int qtArgc = 1;
  if (which == "velmaris") return RunVelmaris(qtArgc, argv, marks);
  if (which == "empty") return RunEmpty(qtArgc, argv, marks);
  std::fprintf(stderr, "unknown program %s\n", which.c_str());
  return 2;
}
