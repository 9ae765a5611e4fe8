#include "capture/capture_cycle.h"

#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

#include "capture/ocr_engine.h"
#include "platform/clock.h"
#include "platform/file_util.h"
#include "platform/jpeg_writer.h"
#include "platform/screen_source.h"
#include "text/ocr_text.h"
#include "text/wrapped_rows.h"

namespace {

bool HasBytes(const QString& path) {
  const QFileInfo info(path);
  return info.isFile() && info.size() > 0;
}

// A cleaned strip as an engine that takes pixels reads it.
QImage PixelLine(QImage cleaned) {
  ScaleToHeight(cleaned, kPixelLineHeight);
  return cleaned.convertToFormat(QImage::Format_Grayscale8);
}

}  // namespace

CaptureCycle::CaptureCycle(ScreenSource& screen, OcrEngine& ocr, const Clock& clock,
                           std::function<CaptureSetup()> setup, QObject* parent)
    : QObject(parent), screen_(screen), ocr_(ocr), clock_(clock), setup_(std::move(setup)) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &CaptureCycle::StartCycleIfDue);
  ocrThread_.setMaxThreadCount(1);
  connect(&ocrWatcher_, &QFutureWatcher<QString>::finished, this, &CaptureCycle::OnOcrFinished);
}

CaptureCycle::~CaptureCycle() {
  // The job reads through ocr_, which may die with our owner: let it end first.
  ocrWatcher_.disconnect(this);
  ocrThread_.waitForDone();
}

void CaptureCycle::RemoveLineImages() {
  RemoveFileIfPresent(LineImagePath(1));
  RemoveSecondLineImage();
}

void CaptureCycle::RemoveSecondLineImage() { RemoveFileIfPresent(LineImagePath(2)); }

void CaptureCycle::Start() {
  active_ = true;
  fullCycleDue_ = true;
  if (setup_().oneLine) {
    // A second line image left by two-line capture must never be read as the current line.
    RemoveSecondLineImage();
    strips_[1].pixels = QImage();
    strips_[1].saved = false;
  }
  ScheduleNextCycle();
}

void CaptureCycle::Stop() {
  active_ = false;
  timer_.stop();
}

void CaptureCycle::ResetRecognition() {
  ++generation_;
  for (ReadStrip& read : strips_) {
    read.text.clear();
    read.lastRecognised.clear();
  }
  fullCycleDue_ = true;
  state_ = State::Idle;
  ScheduleNextCycle();
}

void CaptureCycle::ReadAgainAfterMiss() {
  for (ReadStrip& read : strips_) {
    if (read.seen.empty()) continue;
    if (!read.seen.SameTextAs(read.missed)) {
      read.missed = read.seen;
      read.readsAfterMiss = 0;
    }
    if (read.readsAfterMiss >= kReadsAfterMiss) continue;
    ++read.readsAfterMiss;
    read.readAgain = true;
    // Neither the text read last nor the image or pixels it was read from may stand in for it.
    read.lastRead = TextPrint();
    read.written = TextPrint();
  }
}

void CaptureCycle::StartCycleIfDue() {
  // A job dropped by a reset may still be running; the next cycle waits for it to end.
  if (!active_ || state_ != State::Idle || jobRunning_) return;
  const qint64 now = clock_.NowMs();
  if (now < nextCaptureTime_) {
    ScheduleNextCycle();
    return;
  }
  const CaptureSetup setup = setup_();
  const bool changeDriven = intervalMs_ == kChangeDriven && !setup.tuner;
  nextCaptureTime_ = now + (changeDriven  ? kCheckPeriodMs
                            : setup.tuner ? kCyclePeriodMs
                                          : intervalMs_);
  if (setup.oneLine != lastSetupOneLine_) fullCycleDue_ = true;
  lastSetupOneLine_ = setup.oneLine;

  for (ReadStrip& read : strips_) read.print = TextPrint();
  // A text box is cleaned from the band as grabbed, row by row: no strips are cut for it.
  readsBox_ = !setup.style.IsSubtitle();
  std::optional<GrabbedLines> grabbed;
  if (!readsBox_) {
    grabbed = GrabLines(screen_, setup.band, setup.oneLine, setup.secondLineOffset);
  } else if (std::optional<QImage> band = GrabBand(screen_, setup.band)) {
    grabbed = GrabbedLines{std::move(*band), {}, {}, 0};
  }
  if (!grabbed) {
    Stop();
    emit grabFailed();
    return;
  }
  emit bandCopied();
  tunerCycle_ = setup.tuner;
  // Only a line this cycle wrote (or found unchanged) is read: a file left by an earlier cycle
  // holds another line.
  bool readFirst = false;
  readSecond_ = false;
  if (tunerCycle_ && readsBox_) {
    readFirst = SaveBoxForTuner(grabbed->band, setup);
  } else if (tunerCycle_) {
    readFirst = SaveMarkedLineImage(grabbed->strip1, grabbed->bandWidth, setup.rows);
  } else {
    const int lines = setup.oneLine || readsBox_ ? 1 : 2;
    QImage* strips[] = {&grabbed->strip1, &grabbed->strip2};
    bool found[2] = {};
    CleanedBox box;
    if (readsBox_) {
      box = CleanTextBox(grabbed->band, setup.style, setup.rowHeight, setup.style.rowSpacing);
      strips_[0].print = box.Print();
      found[0] = !box.empty();
    } else {
      for (int line = 1; line <= lines; ++line) {
        found[line - 1] = CleanLine(line, *strips[line - 1], grabbed->bandWidth, setup.rows);
      }
    }
    const int settleMs = readsBox_ ? setup.style.settleMs : 0;
    // Also the first read after a start waits for a line being typed out to be whole.
    if (changeDriven &&
        !(fullCycleDue_ ? HasSettled(now, settleMs) : SeesChange(lines, now, settleMs))) {
      ScheduleNextCycle();
      return;
    }
    fullCycleDue_ = false;
    lastFullCycleAt_ = now;
    // The box is read as one line whose image holds its rows stacked.
    if (readsBox_ && found[0]) grabbed->strip1 = StackForReading(box);
    for (int line = 1; line <= lines; ++line) {
      ReadStrip& read = strips_[line - 1];
      read.seen = read.print;
      read.readEmpty = false;
      read.readAgain = false;
      SaveOrRemoveLineImage(line, *strips[line - 1], found[line - 1], readsBox_);
    }
    readFirst = strips_[0].saved;
    readSecond_ = !setup.oneLine && strips_[1].saved;
  }
  state_ = State::Grabbed;

  if (readFirst) {
    state_ = State::ReadingFirst;
    ReadLine(1);
  } else {
    state_ = State::Idle;
    emit firstLineLeft();
    ScheduleNextCycle();
  }
}

bool CaptureCycle::CleanLine(int line, QImage& strip, int bandWidth, const ScanRows& rows) {
  int keptLeft = 0;
  if (!CleanLineStrip(strip, kBrightThreshold, bandWidth, rows, nullptr, &keptLeft)) return false;
  strips_[line - 1].print = TextPrint(strip, keptLeft, kBrightThreshold);
  return true;
}

bool CaptureCycle::SeesChange(int lines, qint64 now, int settleMs) {
  bool changed = false;
  for (int line = 1; line <= lines; ++line) {
    const ReadStrip& read = strips_[line - 1];
    if (!read.print.SameTextAs(read.seen)) changed = true;
    // An empty read may come from an engine that failed once: try again, at the fixed pace.
    if ((read.readEmpty || read.readAgain) && now - lastFullCycleAt_ >= kCyclePeriodMs) return true;
  }
  return changed && HasSettled(now, settleMs);
}

bool CaptureCycle::HasSettled(qint64 now, int settleMs) {
  const TextPrint& print = strips_[0].print;
  // Text that left is gone at once; only text still being typed out is waited for.
  if (settleMs <= 0 || print.empty()) return true;
  if (!print.SameTextAs(settling_)) {
    settling_ = print;
    settlingSince_ = now;
    return false;
  }
  return now - settlingSince_ >= settleMs;
}

void CaptureCycle::SaveOrRemoveLineImage(int line, const QImage& cleaned, bool found,
                                         bool stacked) {
  ReadStrip& read = strips_[line - 1];
  if (found) {
    emit lineImageSaved(line, cleaned);
    if (!ocr_.ReadsLineImageFiles()) {
      if (!read.saved || !read.print.SameTextAs(read.written)) {
        read.written = read.print;
        read.pixels = stacked ? cleaned : PixelLine(cleaned);
      }
      read.saved = true;
      return;
    }
    const QString path = LineImagePath(line);
    // The file on disk already holds this very line.
    if (read.saved && read.print.SameTextAs(read.written) && HasBytes(path)) return;
    read.written = read.print;
    QImage scaled = cleaned;
    if (!stacked) ScaleToHeight(scaled, kLineImageHeight);
    read.saved = WriteJpeg(scaled, path);
    if (read.saved) return;
    // The file left by an earlier cycle holds another line; it must not be read as this one.
    RemoveFileIfPresent(path);
    if (!writeProblemReported_) {
      writeProblemReported_ = true;
      emit lineImageUnwritable(QFileInfo(path).absolutePath());
    }
  } else if (read.saved) {
    RemoveFileIfPresent(LineImagePath(line));
    read.pixels = QImage();
    read.saved = false;
    emit lineImageRemoved(line);
  }
}

bool CaptureCycle::SaveMarkedLineImage(QImage strip, int bandWidth, const ScanRows& rows) {
  QImage marked;
  int keptLeft = 0;
  if (CleanLineStrip(strip, kBrightThreshold, bandWidth, rows, &marked, &keptLeft)) {
    strips_[0].print = TextPrint(strip, keptLeft, kBrightThreshold);
  }
  emit stripMarked(marked);
  // The author sees what the engine makes of the band even when the cleaning rejects it.
  strips_[0].saved = false;
  if (!ocr_.ReadsLineImageFiles()) {
    strips_[0].pixels = PixelLine(strip);
    return true;
  }
  ScaleToHeight(strip, kLineImageHeight);
  if (WriteJpeg(strip, LineImagePath(1))) return true;
  RemoveFileIfPresent(LineImagePath(1));
  return false;
}

QImage CaptureCycle::StackForReading(const CleanedBox& box) {
  boxHasName_ = box.name.has_value();
  boxRowsStacked_ = int(box.rows.size()) + (boxHasName_ ? 1 : 0);
  return box.Stacked(kPixelLineHeight);
}

bool CaptureCycle::SaveBoxForTuner(const QImage& band, const CaptureSetup& setup) {
  const CleanedBox box = CleanTextBox(band, setup.style, setup.rowHeight, setup.style.rowSpacing);
  emit stripMarked(box.InOneRow());
  strips_[0].saved = false;
  if (box.empty()) return false;
  const QImage stacked = StackForReading(box);
  if (!ocr_.ReadsLineImageFiles()) {
    strips_[0].pixels = stacked;
    return true;
  }
  if (WriteJpeg(stacked, LineImagePath(1))) return true;
  RemoveFileIfPresent(LineImagePath(1));
  return false;
}

void CaptureCycle::ReadLine(int line) {
  const ReadStrip& read = strips_[line - 1];
  if (!read.print.empty() && read.print.SameTextAs(read.lastRead)) {
    TakeText(line, read.lastText);
    return;
  }
  StartOcr(line);
}

void CaptureCycle::StartOcr(int line) {
  jobRunning_ = true;
  jobPrint_ = strips_[line - 1].print;
  jobLine_ = line;
  jobGeneration_ = generation_;
  OcrEngine* engine = &ocr_;
  ocrWatcher_.setFuture(
      QtConcurrent::run(&ocrThread_, [engine, line, pixels = strips_[line - 1].pixels] {
        return pixels.isNull() ? engine->ReadLine(line) : engine->ReadPixels(pixels);
      }));
}

void CaptureCycle::OnOcrFinished() {
  jobRunning_ = false;
  const QString text = ocrWatcher_.result();
  const OcrProblem unavailable = ocr_.Unavailable();
  if (!unavailable.none() && !ocrProblemReported_) {
    ocrProblemReported_ = true;
    emit ocrUnavailable(unavailable);
  }
  // An empty text may come from an engine that failed this once: read such a strip again.
  if (!text.isEmpty() && !jobPrint_.empty()) {
    strips_[jobLine_ - 1].lastRead = jobPrint_;
    strips_[jobLine_ - 1].lastText = text;
  }
  strips_[jobLine_ - 1].readEmpty = text.isEmpty();
  if (jobGeneration_ != generation_) {
    ScheduleNextCycle();
    return;
  }
  TakeText(jobLine_, text);
}

void CaptureCycle::TakeText(int line, const QString& text) {
  const QString lineText = readsBox_ && line == 1 ? TakeBoxRows(text) : text;
  if (tunerCycle_) {
    state_ = State::Idle;
    emit firstLineRead(lineText);
    ScheduleNextCycle();
    return;
  }
  if (line == 2) {
    FinishCycle(text);
    return;
  }
  strips_[0].text = lineText;
  state_ = State::ReadingSecond;
  if (readSecond_) {
    ReadLine(2);
    return;
  }
  FinishCycle(QString());
}

QString CaptureCycle::TakeBoxRows(const QString& text) {
  boxRows_ = text.split(u'\n', Qt::SkipEmptyParts);
  // The name is known only when every stacked row was read.
  QString speaker;
  if (boxHasName_ && boxRows_.size() == boxRowsStacked_ && boxRows_.size() > 1) {
    speaker = boxRows_.takeFirst();
  }
  const QString line = PrefixSpeaker(JoinWrappedRows(boxRows_), speaker);
  if (boxRows_.size() < 2) boxRows_.clear();
  return line;
}

void CaptureCycle::FinishCycle(const QString& secondText) {
  strips_[1].text = secondText;
  for (int line = 1; line <= 2; ++line) {
    ReadStrip& read = strips_[line - 1];
    if (read.text != read.lastRecognised && !read.text.isEmpty()) {
      read.lastRecognised = read.text;
      emit newLineRecognised(line, read.text);
    }
  }
  state_ = State::Idle;
  emit cycleFinished(strips_[0].text, strips_[1].text, readsBox_ ? boxRows_ : QStringList());
  ScheduleNextCycle();
}

void CaptureCycle::ScheduleNextCycle() {
  if (!active_ || state_ != State::Idle || jobRunning_) return;
  const qint64 wait = std::max<qint64>(0, nextCaptureTime_ - clock_.NowMs());
  timer_.start(static_cast<int>(wait));
}
