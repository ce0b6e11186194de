// The systems other than Windows: Qt alone does what ui/Platform.h offers.
#ifndef _WIN32

#include "ui/Platform.h"

namespace velmaris::ui::platform {

std::optional<NumberLocale> RegionalSeparators() { return std::nullopt; }
bool WatchRegionalSettings(std::function<void()>) { return false; }
bool SetStayOnTop(QWidget*, bool) { return false; }
bool ShowSystemErrorBox(QWidget*, const QString&, const QString&, bool) { return false; }
std::optional<bool> AskSystemExitQuestion(QWidget*) { return std::nullopt; }
bool NativeWindows() { return false; }
void ChooseTextEngine(int, char**) {}

}  // namespace velmaris::ui::platform

#endif
