#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <cstdio>

#include "commands.h"

namespace {

constexpr int kUsageError = 2;

const char* const kUsage =
    "Usage:\n"
    "  varnolet-tr new FILE                 create a translation file with the empty schema\n"
    "  varnolet-tr info FILE                show the information record and row counts\n"
    "  varnolet-tr lookup FILE --chapter K  look up recognised lines read from standard input\n";

int UsageError(QTextStream& err, const QString& problem) {
  err << "varnolet-tr: " << problem << "\n\n" << kUsage << Qt::flush;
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
  parser.addOption(chapterOption);
  parser.addOption(helpOption);
  if (!parser.parse(app.arguments())) return UsageError(err, parser.errorText());
  if (parser.isSet(helpOption)) {
    out << kUsage << Qt::flush;
    return 0;
  }

  const QStringList arguments = parser.positionalArguments();
  if (arguments.size() != 2) return UsageError(err, QStringLiteral("expected a command and FILE"));
  const QString& command = arguments[0];
  const QString& path = arguments[1];
  const bool isLookup = command == QLatin1String("lookup");
  if (!isLookup && command != QLatin1String("new") && command != QLatin1String("info")) {
    return UsageError(err, QStringLiteral("unknown command \"%1\"").arg(command));
  }
  if (parser.isSet(chapterOption) != isLookup) {
    return UsageError(err, isLookup ? QStringLiteral("lookup needs --chapter K")
                                    : QStringLiteral("--chapter belongs to lookup only"));
  }

  if (command == QLatin1String("new")) return RunNew(path, err);
  if (command == QLatin1String("info")) return RunInfo(path, out, err);
  bool isNumber = false;
  const int chapter = parser.value(chapterOption).toInt(&isNumber);
  if (!isNumber) return UsageError(err, QStringLiteral("the chapter must be a whole number"));
  QFile in;
  if (!in.open(stdin, QIODevice::ReadOnly)) {
    err << "varnolet-tr: cannot read standard input" << Qt::endl;
    return 1;
  }
  return RunLookup(path, chapter, in, out, err);
}
