#include <QApplication>

#include "app/application.h"
#include "capture/ocr_engine_choice.h"
#include "info/about_windows.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/monitor_list.h"
#include "platform/screen_source.h"
#include "platform/termination_signals.h"

int main(int argc, char** argv) {
  QApplication qtApp(argc, argv);
  QApplication::setApplicationName("Varnolet");
  QApplication::setApplicationVersion(kProgramVersion);
  QApplication::setQuitOnLastWindowClosed(false);

  QtDialogs dialogs;
  SteadyClock clock;
  QtMonitorList monitors;
  QtScreenSource screen;
  Application app(RunModeFromArguments(QApplication::arguments()),
                  PlatformServices{dialogs, clock, monitors, screen, MakeOcrEngine});
  InstallTerminationHandler(&app, [&app] { app.End(); });
  if (const int status = app.Start(); status != 0) return status;
  if (app.endRequested()) return app.exitStatus();
  return QApplication::exec();
}
