#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <memory>
#include <optional>

#include "capture/ocr_engine.h"

class QProcess;

// Reads lines through "varnolet-ocr", a helper that keeps the Tesseract library loaded, so a line
// costs the recognition alone instead of a program start and a model load. The helper starts with
// the first line; one that dies is replaced by the next line, and one that hangs past the time
// limit is killed, so the program keeps working either way. A helper that cannot start at all is
// tried again after a pause that grows up to a minute.
//
// Works on a thread without an event loop. The helper belongs to the thread that started it; when
// the calls move to another thread it is replaced there.
class ResidentOcr : public OcrEngine {
 public:
  explicit ResidentOcr(QString programPath = DefaultProgramPath(), int timeoutMs = 5000);
  ~ResidentOcr() override;
  ResidentOcr(const ResidentOcr&) = delete;
  ResidentOcr& operator=(const ResidentOcr&) = delete;

  QString ReadLine(int lineNumber) override;
  bool ReadsLineImageFiles() const override { return false; }
  QString ReadPixels(const QImage& greyLine) override;
  OcrProblem Unavailable() const override { return unavailable_; }

  // "varnolet-ocr" beside the running program, or in the installed helper folder.
  static QString DefaultProgramPath();
  // Process id of the running helper, 0 when none runs. Only between reads.
  qint64 HelperProcessId() const;

 private:
  // The normalised text the helper replies to one request, "" when there is none.
  QString Read(const QByteArray& request);
  // The helper's raw reply to one request, nothing when it could not be started, died, hung or
  // answered garbage; the helper is then stopped.
  std::optional<QByteArray> Ask(const QByteArray& request, const QDeadlineTimer& deadline);
  bool StartHelper(const QDeadlineTimer& deadline);
  void StopHelper();
  // A helper that could not start, or ended by itself before its first answer, cannot work as
  // things are (its model may be missing): the next start waits, longer each time.
  void BackOff(const OcrProblem& reason);

  QString programPath_;
  int timeoutMs_;
  std::unique_ptr<QProcess> helper_;
  QDeadlineTimer nextStartAllowed_;  // expired: a start is allowed now
  int backOffMs_ = 0;
  OcrProblem unavailable_;
};
