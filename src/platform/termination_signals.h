#pragma once

#include <functional>

class QObject;

// Calls `onTerminate` on the main thread's event loop when the process is asked to end
// (SIGTERM or SIGINT, or a console close on Windows), so the program leaves through its
// orderly end sequence. Install once, after the application object exists.
void InstallTerminationHandler(QObject* context, std::function<void()> onTerminate);
