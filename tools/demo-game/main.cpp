/*
 * Command-line entry point of the demo game. It picks the Qt platform from the raw arguments
 * before QApplication exists, parses the options, and handles the print-only options and their
 * exits first. It then takes the script from a file, from standard input or from the built-in
 * scenes, opens the window full screen on the chosen monitor or at a given size, and runs the
 * event loop. Every problem with the arguments prints one line to standard error and ends with
 * exit status 2.
 */
#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QRegularExpression>
#include <QScreen>
#include <QTextStream>
#include <algorithm>
#include <memory>
#include <string_view>

#include "demo_game_window.h"
#include "demo_layout.h"
#include "demo_script.h"
#include "stdin_lines.h"
#include "translation_source.h"

namespace {

// Status 2 keeps usage errors apart from the 0 of a normal end.
constexpr int kUsageError = 2;

int UsageError(const QString& problem) {
  QTextStream(stderr) << "varnolet-demo-game: " << problem << "\n(see --help)" << Qt::endl;
  return kUsageError;
}

// Only digits are accepted, so a size cannot be negative. A zero side, or a number too large for
// int (which toInt turns into 0), gives an empty size and is refused: "0x720" fails, "1280x720"
// passes.
std::optional<QSize> ParseSize(const QString& text) {
  const QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(text);
  if (!match.hasMatch()) return std::nullopt;
  const QSize size(match.captured(1).toInt(), match.captured(2).toInt());
  return size.isEmpty() ? std::nullopt : std::optional(size);
}

// Unlike sizes, both coordinates may be negative.
std::optional<QPoint> ParsePosition(const QString& text) {
  const QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral("^(-?\\d+),(-?\\d+)$")).match(text);
  if (!match.hasMatch()) return std::nullopt;
  return QPoint(match.captured(1).toInt(), match.captured(2).toInt());
}

QString SizeName(const QSize& size) {
  return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// Options that only print text need no screen; they must not depend on a display.
bool NeedsNoScreen(int argc, char** argv) {
  // Arguments are matched whole and before Qt parses them, because the platform must be chosen
  // before QApplication is constructed.
  return std::any_of(argv + 1, argv + argc, [](std::string_view argument) {
    return argument == "--print-config" || argument == "--help" || argument == "-h" ||
           argument == "--help-all" || argument == "-?";
  });
}

bool HasArgument(int argc, char** argv, std::string_view wanted) {
  return std::any_of(argv + 1, argv + argc,
                     [wanted](std::string_view argument) { return argument == wanted; });
}

// Games on a Wayland desktop mostly run under XWayland, and there Varnolet reads them without
// help from the compositor; so the demo joins them where an X display exists, as Varnolet does.
// --wayland keeps a native Wayland window, for trying the compositor's own capture.
void ChoosePlatform(int argc, char** argv) {
  if (NeedsNoScreen(argc, argv)) {
    // The offscreen platform lets the print and help options run where no display is available.
    qputenv("QT_QPA_PLATFORM", "offscreen");
  } else if (!HasArgument(argc, argv, "--wayland") &&
             qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
             !qEnvironmentVariableIsEmpty("DISPLAY")) {
    // xcb is forced only when the user set no platform, did not ask for --wayland, and an X
    // display is present.
    qputenv("QT_QPA_PLATFORM", "xcb");
  }
}

}  // namespace

int main(int argc, char** argv) {
  // This must come before QApplication, which loads its platform plugin when it is constructed.
  ChoosePlatform(argc, argv);
  QApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("A night scene with English subtitles, for trying Varnolet without a game.\n"
                     "Esc ends it."));
  parser.addHelpOption();
  const QCommandLineOption monitorOption(
      QStringLiteral("monitor"), QStringLiteral("Full screen on monitor N (1-based; default 1)."),
      QStringLiteral("N"), QStringLiteral("1"));
  const QCommandLineOption sizeOption(QStringLiteral("size"),
                                      QStringLiteral("A window of this size instead."),
                                      QStringLiteral("WxH"));
  const QCommandLineOption positionOption(
      QStringLiteral("position"),
      QStringLiteral("Top-left corner of the --size window (default: the monitor's)."),
      QStringLiteral("X,Y"));
  const QCommandLineOption scriptOption(
      QStringLiteral("script"),
      QStringLiteral("Play this script: lines \"milliseconds|line one|optional line two\"."),
      QStringLiteral("FILE"));
  const QCommandLineOption chapterOption(
      QStringLiteral("chapter"),
      QStringLiteral("Play only this chapter of the built-in script (0, the default: all)."),
      QStringLiteral("K"), QStringLiteral("0"));
  const QCommandLineOption stdinOption(
      QStringLiteral("stdin"),
      QStringLiteral("Show each line read from standard input at once (\"one|two\" shows two "
                     "lines, an empty line none); end with the input."));
  const QCommandLineOption printConfigOption(
      QStringLiteral("print-config"),
      QStringLiteral("Print the capture configuration matching the subtitles at this screen "
                     "size, in the text form of varnolet-tr, and end."),
      QStringLiteral("WxH"));
  const QCommandLineOption printSizeOption(
      QStringLiteral("print-size"), QStringLiteral("Print the size of the monitor (WxH) and end."));
  const QCommandLineOption waylandOption(
      QStringLiteral("wayland"),
      QStringLiteral("Open a native Wayland window where the desktop offers one (by default the "
                     "game runs under XWayland when there is an X display)."));
  parser.addOptions({monitorOption, sizeOption, positionOption, scriptOption, chapterOption,
                     stdinOption, printConfigOption, printSizeOption, waylandOption});
  parser.process(app);

  // This is handled before any monitor lookup, since under the offscreen platform there is no real
  // monitor to check.
  if (parser.isSet(printConfigOption)) {
    const std::optional<QSize> size = ParseSize(parser.value(printConfigOption));
    if (!size) return UsageError(QStringLiteral("--print-config needs WxH"));
    QTextStream(stdout) << FormatConfigBlock({SizeName(*size), DemoCaptureConfig(*size), {}})
                        << Qt::flush;
    return 0;
  }

  bool isNumber = false;
  const int monitor = parser.value(monitorOption).toInt(&isNumber);
  const QList<QScreen*> screens = QGuiApplication::screens();
  // Monitors are numbered from 1, so "0", a non-number and anything above the screen count are all
  // refused.
  if (!isNumber || monitor < 1 || monitor > screens.size()) {
    return UsageError(QStringLiteral("there is no monitor %1").arg(parser.value(monitorOption)));
  }
  QScreen* screen = screens[monitor - 1];
  if (parser.isSet(printSizeOption)) {
    // Prints physical pixels: a 1920x1080 logical screen at ratio 2 prints as 3840x2160.
    QTextStream(stdout) << SizeName(screen->size() * screen->devicePixelRatio()) << Qt::endl;
    return 0;
  }

  std::vector<ScriptEntry> script;
  if (parser.isSet(scriptOption)) {
    QFile file(parser.value(scriptOption));
    if (!file.open(QIODevice::ReadOnly)) {
      return UsageError(QStringLiteral("cannot read %1").arg(file.fileName()));
    }
    ScriptParseResult parsed = ParseScript(QString::fromUtf8(file.readAll()));
    if (!parsed.error.isEmpty()) {
      return UsageError(QStringLiteral("%1: %2").arg(file.fileName(), parsed.error));
    }
    script = std::move(parsed.entries);
  } else if (!parser.isSet(stdinOption)) {
    script = BuiltInScript(parser.value(chapterOption).toInt());
    // A non-numeric chapter reads as 0 and plays everything, so only a number matching no scene
    // gets here.
    if (script.empty())
      return UsageError(QStringLiteral("the built-in script has no such chapter"));
  }

  DemoGameWindow window;
  if (parser.isSet(sizeOption)) {
    const std::optional<QSize> size = ParseSize(parser.value(sizeOption));
    if (!size) return UsageError(QStringLiteral("--size needs WxH"));
    // The window defaults to the monitor's corner; an unreadable --position replaces it with
    // nothing and is refused below.
    std::optional<QPoint> position = screen->geometry().topLeft();
    if (parser.isSet(positionOption)) position = ParsePosition(parser.value(positionOption));
    if (!position) return UsageError(QStringLiteral("--position needs X,Y"));
    window.setGeometry(QRect(*position, *size));
    window.show();
  } else {
    window.setGeometry(screen->geometry());
    window.showFullScreen();
  }

  // Declared after the window, the reader is destroyed first, so its lambda can never reach a
  // window that is already gone.
  std::unique_ptr<StdinLines> input;
  if (parser.isSet(stdinOption)) {
    input = std::make_unique<StdinLines>();
    QObject::connect(input.get(), &StdinLines::lineRead, &window, [&window](const QString& line) {
      window.ShowSubtitle(SubtitleFromInputLine(line));
    });
    // The end of input also ends the program.
    QObject::connect(input.get(), &StdinLines::ended, &app, &QApplication::quit);
  } else {
    window.PlayScript(std::move(script));
  }
  return app.exec();
}
