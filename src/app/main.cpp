#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <cstdio>
#include <optional>

#include "app/application.h"
#include "app/command_line.h"
#include "app/working_folder.h"
#include "capture/ocr_engine_choice.h"
#include "platform/capture_choice.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/global_shortcuts.h"
#include "platform/heap_settings.h"
#include "platform/monitor_list.h"
#include "platform/program_location.h"
#include "platform/program_version.h"
#include "platform/screen_source.h"
#include "platform/termination_signals.h"
#include "settings/language_table.h"

namespace {

constexpr int kUsageError = 2;

QStringList ArgumentsOf(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

// Prints what the command line asks for instead of running; the exit status, or nothing when
// the program is to run.
std::optional<int> Answer(const CommandLine& commandLine) {
  switch (commandLine.action) {
    case CommandLine::Action::ShowHelp:
      std::fputs(qPrintable(HelpText()), stdout);
      return 0;
    case CommandLine::Action::ShowVersion:
      std::fputs(qPrintable(VersionText()), stdout);
      return 0;
    case CommandLine::Action::Refuse:
      std::fprintf(stderr, "varnolet: %s\nSee \"varnolet --help\".\n",
                   qPrintable(commandLine.problem));
      return kUsageError;
    case CommandLine::Action::Run:
      break;
  }
  return std::nullopt;
}

// Chooses the working folder, fills it and makes it the current folder, which every path of the
// program is relative to. The language file lies in that folder, so a failure is told in the
// built-in texts.
bool EnterWorkingFolder(const QString& dataDirOption, Dialogs& dialogs) {
  const QString programFolder = QCoreApplication::applicationDirPath();
  const WorkingFolder folder = ChooseWorkingFolder(
      {dataDirOption, InstalledDataFolder(programFolder), programFolder, QDir::currentPath(),
       QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)});
  QString problem;
  if (PrepareWorkingFolder(folder, &problem) && QDir::setCurrent(folder.path)) return true;
  if (problem.isEmpty()) problem = QStringLiteral("%1 cannot be opened").arg(folder.path);
  const LanguageTable builtIn;
  dialogs.ShowError(builtIn.uiText(UiText::kErrorTitle),
                    builtIn.uiText(UiText::kWorkingFolderUnusable).arg(folder.path, problem));
  return false;
}

// On a Wayland desktop games run under XWayland: only there can their windows be read and the
// overlay be placed where it belongs, so Varnolet joins them unless told otherwise.
void PreferX11WhereThereIsOne() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "xcb");
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Read before the toolkit starts, so that help, version and refusals need no display.
  const CommandLine commandLine = ParseCommandLine(ArgumentsOf(argc, argv));
  if (const std::optional<int> status = Answer(commandLine)) return *status;

  KeepBandBuffersInTheHeap();
  PreferX11WhereThereIsOne();
  QApplication qtApp(argc, argv);
  QApplication::setApplicationName("Varnolet");
  QApplication::setApplicationVersion(kProgramVersion);
  QApplication::setQuitOnLastWindowClosed(false);

  QtDialogs dialogs;
  if (!EnterWorkingFolder(commandLine.dataDir, dialogs)) return 1;
  SteadyClock clock;
  QtMonitorList monitors;
  QtScreenSource screen;
  Application app(commandLine.mode,
                  PlatformServices{dialogs, clock, monitors, screen, MakeOcrEngine,
                                   MakeCaptureSource, MakeGlobalShortcuts});
  InstallTerminationHandler(&app, [&app] { app.End(); });
  if (const int status = app.Start(commandLine.startLive); status != 0) return status;
  if (app.endRequested()) return app.exitStatus();
  return QApplication::exec();
}
