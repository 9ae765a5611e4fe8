#include <QApplication>

#include "app/application.h"
#include "capture/ocr_engine_choice.h"
#include "info/about_windows.h"
#include "platform/capture_choice.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/monitor_list.h"
#include "platform/screen_source.h"
#include "platform/termination_signals.h"

namespace {

// On a Wayland desktop games run under XWayland: only there can their windows be read and the
// overlay be placed where it belongs, so Varnolet joins them unless told otherwise.
void PreferX11WhereThereIsOne() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "xcb");
  }
}

}  // namespace

int main(int argc, char** argv) {
  PreferX11WhereThereIsOne();
  QApplication qtApp(argc, argv);
  QApplication::setApplicationName("Varnolet");
  QApplication::setApplicationVersion(kProgramVersion);
  QApplication::setQuitOnLastWindowClosed(false);

  QtDialogs dialogs;
  SteadyClock clock;
  QtMonitorList monitors;
  QtScreenSource screen;
  Application app(
      RunModeFromArguments(QApplication::arguments()),
      PlatformServices{dialogs, clock, monitors, screen, MakeOcrEngine, MakeCaptureSource});
  InstallTerminationHandler(&app, [&app] { app.End(); });
  if (const int status = app.Start(); status != 0) return status;
  if (app.endRequested()) return app.exitStatus();
  return QApplication::exec();
}
