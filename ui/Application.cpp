/*
 * Builds the application object in a fixed order: the text engine is chosen from the command line
 * before QApplication exists, then the title, the look, the accessibility roles and the number
 * separators are set up. A watcher rereads the separators when they change. Errors from event
 * dispatch (notify), from RunGuarded and from building in Run all reach HandleException, which
 * turns the exception into text for ShowException.
 */
#include "ui/Application.h"

#include <QFileInfo>
#include <QLocale>
#include <QWidget>

#include "calc/errors.h"
#include "ui/Accessibility.h"
#include "ui/Dialogs.h"
#include "ui/Look.h"
#include "ui/Platform.h"

namespace {

char32_t FirstCodePoint(const QString& text, char32_t fallback) {
  const auto codePoints = text.toUcs4();
  // A locale with no separator gives the fallback; only the first code point of a longer separator
  // is kept.
  return codePoints.isEmpty() ? fallback : codePoints.front();
}

// What must be settled before the application object is made.
int& BeforeTheApplication(int& argc, char** argv) {
  // Runs inside the base-class initializer, so it happens before QApplication's constructor reads
  // argc.
  velmaris::ui::platform::ChooseTextEngine(argc, argv);
  return argc;
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(BeforeTheApplication(argc, argv), argv) {
  const QString path = applicationFilePath();
  title_ = velmaris::ui::ApplicationTitle(path);
  exeName_ = QFileInfo(path).fileName();
  velmaris::ui::UseProgramLook(*this);
  velmaris::ui::InstallAccessibleRoles();
  ReadRegionalSettings();
  velmaris::ui::platform::WatchRegionalSettings([this] { ReadRegionalSettings(); });
}

void TApplication::ReadRegionalSettings() {
  // Separators from the platform take precedence; without them the system locale decides.
  if (const auto separators = velmaris::ui::platform::RegionalSeparators())
    locale_ = *separators;
  else
    UseLocale(QLocale::system());
}

void TApplication::UseLocale(const QLocale& locale) {
  locale_.decimal = FirstCodePoint(locale.decimalPoint(), U'.');
  locale_.thousands = FirstCodePoint(locale.groupSeparator(), U',');
}

int TApplication::Run(const std::function<std::unique_ptr<QWidget>()>& build) {
  try {
    const std::unique_ptr<QWidget> mainWindow = build();
    mainWindow->show();
    exec();
  } catch (...) {
    // The windows made so far are gone with the unwinding, so the box has no
    // owner and nothing else shows.
    HandleException(std::current_exception());
  }
  // The result is 0 even after an error.
  return 0;
}

void TApplication::RunGuarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (...) {
    HandleException(std::current_exception());
  }
}

void TApplication::HandleException(std::exception_ptr error) {
  // A widget still holding the mouse grab would keep input away from the error box.
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  QString message;
  try {
    std::rethrow_exception(error);
  } catch (const velmaris::Error& e) {
    message = QString::fromStdString(e.message());
  } catch (const std::exception& e) {
    message = QString::fromUtf8(e.what());
  } catch (...) {
  }
  ShowException(message);
}

void TApplication::ShowException(const QString& message) {
  velmaris::ui::ShowErrorBox(activeWindow(), title_, velmaris::ui::WithFullStop(message));
}

void TApplication::ReportDomainError(const std::string& message) {
  velmaris::ui::ShowDomainErrorBox(exeName_, QString::fromStdString(message));
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    HandleException(std::current_exception());
    // Reports the event as handled so that dispatch stops here.
    return true;
  }
}

bool TApplication::event(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) ReadRegionalSettings();
  return QApplication::event(event);
}
