#include "ui/Application.h"

#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QLocale>
#include <QPalette>
#include <QWidget>

#include "calc/errors.h"
#include "ui/Accessibility.h"
#include "ui/Dialogs.h"
#include "ui/Platform.h"

namespace {

char32_t FirstCodePoint(const QString& text, char32_t fallback) {
  const auto codePoints = text.toUcs4();
  return codePoints.isEmpty() ? fallback : codePoints.front();
}

// The look every window shares: the bundled Tahoma at 8 points as 96 dpi
// gives it (11 pixels, so the pixel layout holds whatever the screen's dpi),
// and the Windows button face as the background of windows and buttons.
void SetUpLook(QApplication& app) {
  QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/tahoma.ttf"));
  QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/tahomabd.ttf"));
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(11);
  QApplication::setFont(font);
  QPalette palette = QApplication::palette();
  const QColor buttonFace(240, 240, 240);
  palette.setColor(QPalette::Window, buttonFace);
  palette.setColor(QPalette::Button, buttonFace);
  QApplication::setPalette(palette);
  app.setWindowIcon(QIcon(QStringLiteral(":/icons/velmaris.png")));
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  const QString path = applicationFilePath();
  title_ = velmaris::ui::ApplicationTitle(path);
  exeName_ = QFileInfo(path).fileName();
  SetUpLook(*this);
  velmaris::ui::InstallAccessibleRoles();
  ReadRegionalSettings();
  velmaris::ui::platform::WatchRegionalSettings([this] { ReadRegionalSettings(); });
}

void TApplication::ReadRegionalSettings() {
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
    return true;
  }
}

bool TApplication::event(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) ReadRegionalSettings();
  return QApplication::event(event);
}
