/*
 * Parses varnolet-tr's command line, checks that each option is used only with the commands that
 * take it, and dispatches to one Run function. Usage mistakes print the problem and the usage text
 * and return 2. Commands that need no chapter are dispatched first. The chapter is parsed only for
 * lookup and use, and lookup reads standard input through a QFile.
 */
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <cstdio>

#include "commands.h"
#include "open_file.h"

namespace {

// Kept apart from exit code 1, which the commands return when a file cannot be used.
constexpr int kUsageError = 2;

const char* const kUsage =
    "Usage:\n"
    "  varnolet-tr new FILE                 create a translation file with the empty schema\n"
    "  varnolet-tr info FILE                show the information record and row counts\n"
    "  varnolet-tr lookup FILE --chapter K [--tolerant 0|1]\n"
    "                                       look up recognised lines read from standard input\n"
    "                                       (tolerant matching on unless --tolerant 0)\n"
    "  varnolet-tr import FILE SOURCE.txt   build a translation file from its text form\n"
    "  varnolet-tr export FILE              print a translation file in its text form\n"
    "  varnolet-tr use NAME [--config C] [--chapter K] [--data-dir DIR]\n"
    "                                       make tr/NAME.tr current in data/settings.txt of\n"
    "                                       DIR, Varnolet's working folder (default: the\n"
    "                                       current folder; installed: ~/.local/share/varnolet)\n";

int UsageError(QTextStream& err, const QString& problem) {
  ToolError(err) << problem << "\n\n" << kUsage << Qt::flush;
  return kUsageError;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  QTextStream err(stderr);

  QCommandLineParser parser;
  const QCommandLineOption chapterOption(QStringLiteral("chapter"),
                                         QStringLiteral("Chapter to look lines up in."),
                                         QStringLiteral("K"));
  const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")},
                                      QStringLiteral("Show this help."));
  const QCommandLineOption configOption(
      QStringLiteral("config"), QStringLiteral("Configuration to choose."), QStringLiteral("C"));
  const QCommandLineOption tolerantOption(
      QStringLiteral("tolerant"),
      QStringLiteral("1 (default): misread lines match the nearest key; 0: exact keys only."),
      QStringLiteral("0|1"));
  const QCommandLineOption dataDirOption(QStringLiteral("data-dir"),
                                         QStringLiteral("Varnolet's working folder."),
                                         QStringLiteral("DIR"));
  parser.addOption(chapterOption);
  parser.addOption(dataDirOption);
  parser.addOption(tolerantOption);
  parser.addOption(configOption);
  parser.addOption(helpOption);
  if (!parser.parse(app.arguments())) return UsageError(err, parser.errorText());
  if (parser.isSet(helpOption)) {
    out << kUsage << Qt::flush;
    return 0;
  }

  const QStringList arguments = parser.positionalArguments();
  // Empty when no positional argument was given, which then fails the count check below.
  const QString command = arguments.value(0);
  const bool isImport = command == QLatin1String("import");
  // import takes FILE and SOURCE; every other command takes one operand, which for use is NAME.
  if (arguments.size() != (isImport ? 3 : 2)) {
    return UsageError(err, isImport ? QStringLiteral("import needs FILE and SOURCE.txt")
                                    : QStringLiteral("expected a command and FILE"));
  }
  // For use this holds NAME, not a file path.
  const QString& path = arguments[1];
  const bool isLookup = command == QLatin1String("lookup");
  const bool isUse = command == QLatin1String("use");
  if (!isLookup && !isUse && !isImport && command != QLatin1String("new") &&
      command != QLatin1String("info") && command != QLatin1String("export")) {
    return UsageError(err, QStringLiteral("unknown command \"%1\"").arg(command));
  }
  if (isLookup && !parser.isSet(chapterOption)) {
    return UsageError(err, QStringLiteral("lookup needs --chapter K"));
  }
  // --chapter is allowed for lookup (where it is required) and for use (where it is optional).
  if (!isLookup && !isUse && parser.isSet(chapterOption)) {
    return UsageError(err, QStringLiteral("--chapter belongs to lookup and use only"));
  }
  if (!isLookup && parser.isSet(tolerantOption)) {
    return UsageError(err, QStringLiteral("--tolerant belongs to lookup only"));
  }
  // Empty when the option is unset, which later counts as tolerant.
  const QString tolerance = parser.value(tolerantOption);
  if (parser.isSet(tolerantOption) && tolerance != QLatin1String("0") &&
      tolerance != QLatin1String("1")) {
    return UsageError(err, QStringLiteral("--tolerant takes 0 or 1"));
  }
  if (!isUse && parser.isSet(dataDirOption)) {
    return UsageError(err, QStringLiteral("--data-dir belongs to use only"));
  }
  if (!isUse && parser.isSet(configOption)) {
    return UsageError(err, QStringLiteral("--config belongs to use only"));
  }

  // These commands take none of the remaining options, so they run before the chapter is parsed.
  if (command == QLatin1String("new")) return RunNew(path, err);
  if (command == QLatin1String("info")) return RunInfo(path, out, err);
  if (isImport) return RunImport(path, arguments[2], err);
  if (command == QLatin1String("export")) return RunExport(path, out, err);
  bool isNumber = true;
  // toInt on an unset option's empty value reports failure, so the check applies only when
  // --chapter was given. The chapter is 0 in that case.
  const int chapter = parser.value(chapterOption).toInt(&isNumber);
  if (parser.isSet(chapterOption) && !isNumber) {
    return UsageError(err, QStringLiteral("the chapter must be a whole number"));
  }
  if (isUse) {
    // Changing the working folder makes RunUse's relative data/settings.txt and tr/ paths resolve
    // inside DIR.
    if (parser.isSet(dataDirOption) && !QDir::setCurrent(parser.value(dataDirOption))) {
      ToolError(err) << "cannot enter the working folder " << parser.value(dataDirOption)
                     << Qt::endl;
      return 1;
    }
    return RunUse(
        path, parser.isSet(configOption) ? std::optional(parser.value(configOption)) : std::nullopt,
        parser.isSet(chapterOption) ? std::optional(chapter) : std::nullopt, err);
  }
  // Wraps standard input in a QIODevice for RunLookup's line reads.
  QFile in;
  if (!in.open(stdin, QIODevice::ReadOnly)) {
    ToolError(err) << "cannot read standard input" << Qt::endl;
    return 1;
  }
  // Tolerance is on for "1" and when --tolerant is absent; only "0" turns it off.
  return RunLookup(path, chapter, tolerance != QLatin1String("0"), in, out, err);
}
