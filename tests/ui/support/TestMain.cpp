/*
 * Filters out two offscreen-platform warnings and passes every other Qt message to the handler
 * that was installed before InstallQuietMessageHandler ran.
 */
#include "support/TestMain.h"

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

}  // namespace velmaris::testing
