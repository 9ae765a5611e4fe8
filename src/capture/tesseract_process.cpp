#include "capture/tesseract_process.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "text/ocr_text.h"

namespace {

const QString kEngineFolder = QStringLiteral("data/tesseract");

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
  QByteArray joined = standardOutput;
  joined.replace('\r', QByteArray()).replace('\n', QByteArray());
  return NormaliseOcrText(QString::fromUtf8(joined));
}

QString TesseractProcess::ReadLine(int lineNumber) {
  QProcess engine;
  engine.setWorkingDirectory(QDir::current().absoluteFilePath(kEngineFolder));
  engine.setProcessEnvironment(OcrEngineEnvironment());
  engine.setStandardInputFile(QProcess::nullDevice());
  engine.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // "lumcfg" is found in the working folder, which the engine searches after its own data.
  engine.start(ProgramPath(),
               {QStringLiteral("../resized%1.jpg").arg(lineNumber), QStringLiteral("-"),
                QStringLiteral("--psm"), QStringLiteral("7"), QStringLiteral("lumcfg")});
  const QDeadlineTimer deadline(timeoutMs_);
  if (!engine.waitForStarted(static_cast<int>(deadline.remainingTime()))) {
    unavailable_ = QStringLiteral(
                       "Text recognition cannot run: the OCR program %1 cannot be "
                       "started (%2).")
                       .arg(engine.program(), engine.errorString());
    return {};
  }
  unavailable_.clear();
  if (!engine.waitForFinished(static_cast<int>(deadline.remainingTime()))) {
    KillEngine(engine);
    return {};
  }
  return CollectOutput(engine.readAllStandardOutput());
}
