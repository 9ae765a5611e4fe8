#include "capture/tesseract_process.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>

#include "text/ocr_text.h"

namespace {

const QString kEngineFolder = QStringLiteral("data/tesseract");

// The engine writes a capital I drawn as one plain stroke, as sans-serif faces draw it, as a
// vertical bar, which subtitles never hold; forbidding the bar only makes it guess among "!",
// "l" and "1". A bar that stands as a word of its own, or before an apostrophe ("|'ll"), is the
// word I.
QString ReadLoneBarsAsI(QString text) {
  static const QRegularExpression loneBar(
      QStringLiteral("(?<![^\\s\"\u201c\u2018(])\\|(?=[\\s'\u2019.,!?:;\"\u201d]|$)"));
  return text.replace(loneBar, QStringLiteral("I"));
}

}  // namespace

TesseractProcess::TesseractProcess(int timeoutMs) : timeoutMs_(timeoutMs) {}

QString TesseractProcess::ProgramPath() {
  for (const QString& name : {QStringLiteral("tesseract"), QStringLiteral("tesseract.exe")}) {
    const QFileInfo shipped(kEngineFolder + "/" + name);
    if (shipped.isFile()) return shipped.absoluteFilePath();
  }
  return QStringLiteral("tesseract");
}

QString TesseractProcess::CollectOutput(const QByteArray& standardOutput) {
  QStringList rows;
  for (const QByteArray& line : standardOutput.split('\n')) {
    QByteArray row = line;
    const QString text = NormaliseOcrText(ReadLoneBarsAsI(QString::fromUtf8(row.replace('\r', ""))));
    if (!text.isEmpty()) rows.append(text);
  }
  return rows.join(u'\n');
}

QString TesseractProcess::ReadLine(int lineNumber) {
  QProcess engine;
  engine.setWorkingDirectory(QDir::current().absoluteFilePath(kEngineFolder));
  engine.setProcessEnvironment(OcrEngineEnvironment());
  engine.setStandardInputFile(QProcess::nullDevice());
  engine.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // A text box's rows stacked are read as a block of lines, a line image as one line.
  const bool stacked = QImageReader(LineImagePath(lineNumber)).size().height() > kOcrRowHeight;
  // "lumcfg" is found in the working folder, which the engine searches after its own data.
  engine.start(ProgramPath(), {"../" + QFileInfo(LineImagePath(lineNumber)).fileName(),
                               QStringLiteral("-"), QStringLiteral("--psm"),
                               stacked ? QStringLiteral("6") : QStringLiteral("7"),
                               QStringLiteral("lumcfg")});
  const QDeadlineTimer deadline(timeoutMs_);
  if (!engine.waitForStarted(static_cast<int>(deadline.remainingTime()))) {
    unavailable_ = {UiText::kOcrProgramNotStarted, {engine.program(), engine.errorString()}};
    return {};
  }
  unavailable_ = {};
  if (!engine.waitForFinished(static_cast<int>(deadline.remainingTime()))) {
    KillEngine(engine);
    return {};
  }
  return CollectOutput(engine.readAllStandardOutput());
}
