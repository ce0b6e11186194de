#include "support/TestMain.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace velmaris::testing {

namespace {

QtMessageHandler previous = nullptr;

void Quiet(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QLatin1String("This plugin does not support setting window opacity")) ||
      message.startsWith(QLatin1String("This plugin does not support propagateSizeHints")))
    return;
  if (previous) previous(type, context, message);
}

}  // namespace

void InstallQuietMessageHandler() { previous = qInstallMessageHandler(Quiet); }

bool RunningUnderWine() {
#ifdef _WIN32
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
  return false;
#endif
}

}  // namespace velmaris::testing
