/*
 * Routes console control events to the callback on the context object's thread.
 */
#include <windows.h>

#include <QMetaObject>
#include <QPointer>

#include "platform/termination_signals.h"

namespace {

QPointer<QObject> terminationContext;
std::function<void()> terminationCallback;

BOOL WINAPI OnConsoleEvent(DWORD) {
  if (terminationContext) {
    // The handler runs on a thread the system starts for it. The queued call moves the callback
    // onto the context's thread, and a destroyed context skips it.
    QMetaObject::invokeMethod(terminationContext, terminationCallback, Qt::QueuedConnection);
  }
  return TRUE;
}

}  // namespace

void InstallTerminationHandler(QObject* context, std::function<void()> onTerminate) {
  terminationContext = context;
  terminationCallback = std::move(onTerminate);
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}
