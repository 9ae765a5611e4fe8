#include "capture/resident_ocr.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QThread>
#include <algorithm>

#include "capture/ocr_helper_protocol.h"
#include "capture/tesseract_process.h"
#include "platform/program_location.h"

namespace {

constexpr int kFirstBackOffMs = 1000;
constexpr int kLongestBackOffMs = 60000;

int RemainingMs(const QDeadlineTimer& deadline) {
  return static_cast<int>(deadline.remainingTime());
}

std::optional<QByteArray> ReadReply(QProcess& helper, const QDeadlineTimer& deadline) {
  QByteArray reply;
  for (;;) {
    reply += helper.readAllStandardOutput();
    const qsizetype end = reply.indexOf(kOcrReplyEnd);
    // One request is out at a time, so anything after the end is garbage.
    if (end >= 0) return end == reply.size() - 1 ? std::optional(reply.left(end)) : std::nullopt;
    if (!helper.waitForReadyRead(RemainingMs(deadline))) return std::nullopt;
  }
}

// The reason a helper that had just started gave no answer.
OcrProblem WhyHelperEnded(const QProcess& helper, const QString& programPath) {
  // Killed by a signal (from outside, or a crash): nothing says the next start fails too.
  if (helper.exitStatus() == QProcess::CrashExit) return {UiText::kOcrHelperKilled, {programPath}};
  if (helper.exitCode() == kOcrModelMissingExitCode) return {UiText::kOcrModelMissing, {}};
  return {UiText::kOcrHelperEndsAtOnce, {programPath}};
}

}  // namespace

ResidentOcr::ResidentOcr(QString programPath, int timeoutMs)
    : programPath_(std::move(programPath)), timeoutMs_(timeoutMs) {}

ResidentOcr::~ResidentOcr() { StopHelper(); }

QString ResidentOcr::DefaultProgramPath() {
  return HelperProgramPath(QCoreApplication::applicationDirPath(), QStringLiteral("varnolet-ocr"));
}

qint64 ResidentOcr::HelperProcessId() const { return helper_ ? helper_->processId() : 0; }

QString ResidentOcr::ReadLine(int lineNumber) {
  return Read(QFile::encodeName(QFileInfo(LineImagePath(lineNumber)).absoluteFilePath()) + '\n');
}

QString ResidentOcr::ReadPixels(const QImage& greyLine) {
  const QImage grey = greyLine.convertToFormat(QImage::Format_Grayscale8);
  if (grey.isNull() || grey.width() > kOcrMaxImageWidth || grey.height() > kOcrMaxImageHeight) {
    return {};
  }
  QByteArray request = QByteArray(kOcrPixelsRequest) + ' ' + QByteArray::number(grey.width()) +
                       ' ' + QByteArray::number(grey.height()) + '\n';
  request.reserve(request.size() + qsizetype(grey.width()) * grey.height());
  for (int y = 0; y < grey.height(); ++y) {
    request.append(reinterpret_cast<const char*>(grey.constScanLine(y)), grey.width());
  }
  return Read(request);
}

QString ResidentOcr::Read(const QByteArray& request) {
  const QDeadlineTimer deadline(timeoutMs_);
  if (helper_ && helper_->thread() != QThread::currentThread()) StopHelper();
  const bool reusedHelper = helper_ != nullptr;
  std::optional<QByteArray> reply = Ask(request, deadline);
  // A helper that died while idle costs a new start, not the line.
  if (!reply && reusedHelper && !deadline.hasExpired()) reply = Ask(request, deadline);
  return reply ? TesseractProcess::CollectOutput(*reply) : QString();
}

std::optional<QByteArray> ResidentOcr::Ask(const QByteArray& request,
                                           const QDeadlineTimer& deadline) {
  const bool freshHelper = helper_ == nullptr;
  if (freshHelper && (!nextStartAllowed_.hasExpired() || !StartHelper(deadline))) {
    return std::nullopt;
  }
  // Waiting for the reply also sends the request.
  std::optional<QByteArray> reply;
  if (helper_->write(request) == request.size()) reply = ReadReply(*helper_, deadline);
  if (reply) {
    backOffMs_ = 0;
    unavailable_ = {};
  } else if (freshHelper && helper_->state() == QProcess::NotRunning) {
    BackOff(WhyHelperEnded(*helper_, programPath_));
  }
  if (!reply) StopHelper();
  return reply;
}

void ResidentOcr::BackOff(const OcrProblem& reason) {
  unavailable_ = reason;
  backOffMs_ = backOffMs_ == 0 ? kFirstBackOffMs : std::min(backOffMs_ * 2, kLongestBackOffMs);
  nextStartAllowed_ = QDeadlineTimer(backOffMs_);
}

bool ResidentOcr::StartHelper(const QDeadlineTimer& deadline) {
  auto helper = std::make_unique<QProcess>();
  // The helper reads its configuration relative to the working folder.
  helper->setWorkingDirectory(QDir::currentPath());
  helper->setProcessEnvironment(OcrEngineEnvironment());
  helper->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  helper->start(programPath_, {});
  if (!helper->waitForStarted(RemainingMs(deadline))) {
    BackOff({UiText::kOcrHelperNotStarted, {programPath_, helper->errorString()}});
    KillEngine(*helper);
    return false;
  }
  helper_ = std::move(helper);
  return true;
}

void ResidentOcr::StopHelper() {
  if (!helper_) return;
  // A helper is handled on the thread it belongs to, or from anywhere once that thread has ended
  // (its notifiers are then inert).
  const QThread* owner = helper_->thread();
  if (owner == nullptr || owner == QThread::currentThread() || owner->isFinished()) {
    KillEngine(*helper_);
    helper_.reset();
    return;
  }
  // Its thread still lives: end the process from here, but leave the object to that thread.
  helper_->kill();
  helper_.release()->deleteLater();
}
