#pragma once
// The application object: title, decimal separator and the application-wide
// error handling. Every event is dispatched inside a catch (notify), so an
// error leaving a handler is shown in the error dialog and the program goes
// on; nothing ever crosses Qt's event loop.

#include <QApplication>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "tables/import.h"

class QLocale;

class TApplication : public QApplication {
  Q_OBJECT

 public:
  TApplication(int& argc, char** argv);

  // Made once from the executable's file name ("velmaris" -> "Velmaris");
  // the error dialog's caption.
  const QString& Title() const { return title_; }
  // The executable's file name with its extension; the caption of the
  // square root's domain-error box.
  const QString& ExeName() const { return exeName_; }

  // The separators of the user's regional settings, read at start and again
  // when Qt reports a locale change; handed to every calculation and import.
  char32_t DecimalSeparator() const { return locale_.decimal; }
  const velmaris::NumberLocale& NumberLocale() const { return locale_; }
  // Takes the separators from `locale`; "." where it has no decimal point.
  void UseLocale(const QLocale& locale);
  // Takes them from the regional settings: the system's own values where
  // ui/Platform.h reads them (Windows), else QLocale::system().
  void ReadRegionalSettings();

  // The program after the application object exists: `build` makes the
  // windows (the main window first; the imports' errors it shows itself and
  // goes on), the main window it returns is shown and the event loop runs
  // until it closes. Any error raised while building is shown
  // (HandleException) and ends the program at once, without the event loop.
  // Returns the exit code, 0 in every case.
  //   return app.Run([&app] { return std::make_unique<TForm1>(app); });
  int Run(const std::function<std::unique_ptr<QWidget>()>& build);

  // Runs `handler`; an error escaping it is shown (HandleException) and
  // swallowed, so that it never unwinds through Qt's own frames.
  void RunGuarded(const std::function<void()>& handler);
  // Shows the error that `error` holds: releases any mouse grab, then
  // ShowException with its message (an error that is no std::exception
  // gives the empty text).
  void HandleException(std::exception_ptr error);
  // The error dialog: caption Title(), the message with its closing full
  // stop, owned by the active window.
  void ShowException(const QString& message);
  // The domain-error reporter handed to calculations that take square roots.
  void ReportDomainError(const std::string& message);

  bool notify(QObject* receiver, QEvent* event) override;

 protected:
  bool event(QEvent* event) override;

 private:
  QString title_;
  QString exeName_;
  velmaris::NumberLocale locale_;
};
