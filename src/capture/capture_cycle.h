#pragma once

#include <QFutureWatcher>
#include <QImage>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <functional>

#include "capture/line_grabber.h"
#include "capture/ocr_engine.h"
#include "capture/strip_cleaner.h"
#include "capture/text_box_cleaner.h"
#include "capture/text_print.h"

class Clock;
class ScreenSource;

// Where and how the next cycle grabs: read afresh at every cycle start.
struct CaptureSetup {
  Band band;
  bool oneLine = true;
  int secondLineOffset = 0;
  ScanRows rows;
  // How the game draws its text. Any style but the subtitle one reads the band as a text box of
  // style.rows rows, each `rowHeight` screen pixels high, whose wrapped rows make one line.
  TextStyle style;
  int rowHeight = 0;
  // Calibration: the first line's strip is saved whether or not it holds a line, its scanned
  // pixels are shown marked, and its text goes to firstLineRead instead of ending a cycle.
  bool tuner = false;
};

// The capture cycle: grab the band, clean the line strips, save them as line images (or keep them
// as pixels for an engine that takes them), have the OCR engine read them one after the other on a
// worker thread, and hand the texts on. A cycle never
// starts while the previous one is unfinished, and at most one OCR job exists.
//
// Two cadences: a fixed one, where every cycle reads and hands on its texts, and change-driven
// capture, where the band is grabbed and cleaned every kCheckPeriodMs and the cycle goes on to
// the engine only when the text of a line differs from the one the last full cycle saw (a line
// came, changed or left). The tuner always runs at the fixed kCyclePeriodMs.
class CaptureCycle : public QObject {
  Q_OBJECT

 public:
  enum class State { Idle, Grabbed, ReadingFirst, ReadingSecond };
  static constexpr qint64 kCyclePeriodMs = 400;
  // About 30 checks a second: a new subtitle waits 17 ms on average before it is read.
  static constexpr qint64 kCheckPeriodMs = 33;
  static constexpr qint64 kChangeDriven = 0;
  // The tesseract program reads a line file as well as pixels at this height; at 100 rows it took
  // a sentence's first capital for a small letter ("is it late?").
  static constexpr int kLineImageHeight = kPixelLineHeight;

  CaptureCycle(ScreenSource& screen, OcrEngine& ocr, const Clock& clock,
               std::function<CaptureSetup()> setup, QObject* parent = nullptr);
  ~CaptureCycle() override;

  // Deletes both line images of this process (start-up and end, and the second one when one-line
  // capture starts).
  static void RemoveLineImages();
  static void RemoveSecondLineImage();

  // captureActive on/off. Start runs the first cycle as soon as one is due.
  void Start();
  void Stop();
  // Forgets every recognised text and returns to Idle; a result still being read is dropped.
  void ResetRecognition();
  // The texts of the last cycle found nothing to show: the engine may have misread the line over
  // a bad moment of the scenery, and a still line is otherwise never read again. The engine reads
  // the line again from a fresh grab, at the fixed pace, up to kReadsAfterMiss times while it
  // stays; a new line starts the count anew.
  void ReadAgainAfterMiss();
  static constexpr int kReadsAfterMiss = 2;

  // Milliseconds between cycle starts, or kChangeDriven; kCyclePeriodMs until set.
  void SetInterval(qint64 ms) { intervalMs_ = ms; }

  // Starts a cycle when capture is active, the state is Idle, no job runs and the cycle is due.
  void StartCycleIfDue();

  State state() const { return state_; }
  bool active() const { return active_; }
  bool ocrRunning() const { return jobRunning_; }

 signals:
  // The cleaned strip of a line before scaling (the editor shows it), or its image being deleted.
  void lineImageSaved(int line, const QImage& strip);
  void lineImageRemoved(int line);
  // End of every cycle that read the first line: both texts, changed or not. Change-driven, only
  // cycles that saw a change read. A text box's rows come joined as line 1, and one by one in
  // `rows1` when there were several.
  void cycleFinished(const QString& line1, const QString& line2, const QStringList& rows1);
  // A cycle found no first line on screen: the subtitle shown before has left it. Change-driven,
  // once when it leaves.
  void firstLineLeft();
  // A non-empty text that differs from the last one recognised for that line.
  void newLineRecognised(int line, const QString& text);
  // The screen could not be copied at all.
  void grabFailed();
  // The band was copied (also by a change check that goes no further).
  void bandCopied();
  // Once per cycle object each: the OCR engine cannot read at all (why, in a sentence), and the
  // line image cannot be written into its folder (absolute path), so nothing is recognised.
  void ocrUnavailable(const OcrProblem& reason);
  void lineImageUnwritable(const QString& folder);
  // Calibration only: the first strip as the cleaning left it, scanned pixels in red; then the
  // text read from it.
  void stripMarked(const QImage& marked);
  void firstLineRead(const QString& text);

 private:
  // Cleans a line's strip and takes its print (empty when it holds no line); true when it does.
  bool CleanLine(int line, QImage& strip, int bandWidth, const ScanRows& rows);
  // Change-driven: whether a line's text differs from what the last full cycle saw and has
  // stayed so for `settleMs` (text typed out letter by letter is read once it stops growing), or
  // a line the engine read as empty, or whose text found nothing to show, is due to be read again.
  bool SeesChange(int lines, qint64 now, int settleMs);
  // Whether line 1's text has stayed the same for `settleMs`.
  bool HasSettled(qint64 now, int settleMs);
  // `cleaned` is a cleaned strip, or with `stacked` the rows of a text box as the engine reads
  // them.
  void SaveOrRemoveLineImage(int line, const QImage& cleaned, bool found, bool stacked = false);
  // False when the line could not be handed to the engine (its image not written).
  bool SaveMarkedLineImage(QImage strip, int bandWidth, const ScanRows& rows);
  // The tuner's look at a text box: its rows as cleaned, side by side, and their text.
  bool SaveBoxForTuner(const QImage& band, const CaptureSetup& setup);
  // The box's rows as the engine reads them, noting whether the first is a name box.
  QImage StackForReading(const CleanedBox& box);
  // The line a text box's rows read as (joined, with the name box's speaker); keeps the rows.
  QString TakeBoxRows(const QString& text);
  // Reads the line's image, or takes the text read last time when its strip has not changed.
  void ReadLine(int line);
  void StartOcr(int line);
  void OnOcrFinished();
  void TakeText(int line, const QString& text);
  void FinishCycle(const QString& secondText);
  void ScheduleNextCycle();

  ScreenSource& screen_;
  OcrEngine& ocr_;
  const Clock& clock_;
  std::function<CaptureSetup()> setup_;

  QTimer timer_;
  QThreadPool ocrThread_;
  QFutureWatcher<QString> ocrWatcher_;
  quint64 generation_ = 0;
  quint64 jobGeneration_ = 0;
  int jobLine_ = 0;
  bool jobRunning_ = false;
  bool tunerCycle_ = false;

  bool active_ = false;
  State state_ = State::Idle;
  qint64 intervalMs_ = kCyclePeriodMs;
  qint64 nextCaptureTime_ = 0;
  // Change-driven: the next check reads whatever it sees (after a start, a reset or a change of
  // the capture's shape), and when the last full cycle ran.
  bool fullCycleDue_ = true;
  bool lastSetupOneLine_ = true;
  qint64 lastFullCycleAt_ = 0;
  bool readSecond_ = false;  // this cycle wrote the second line's image
  bool readsBox_ = false;    // this cycle read a text box: line 1 is its rows
  bool boxHasName_ = false;  // its first stacked row is the speaker's name box
  int boxRowsStacked_ = 0;
  QStringList boxRows_;
  // Change-driven: a changed text waiting to stay the same for the style's settling time.
  TextPrint settling_;
  qint64 settlingSince_ = 0;
  bool ocrProblemReported_ = false;
  bool writeProblemReported_ = false;

  // What the cycle holds of each line. A subtitle stays on screen for seconds: a strip that shows
  // the same text (TextPrint) as the one read last is neither written nor read again, even when
  // the scenery behind the text moved. Index 0 is line 1.
  struct ReadStrip {
    TextPrint print;    // this cycle's; empty when the strip held no line
    TextPrint seen;     // what the last full cycle saw
    TextPrint written;  // of the strip the line image file was written from
    TextPrint lastRead;
    QString lastText;
    bool readEmpty = false;  // the engine read the line the last full cycle saw as empty
    bool readAgain = false;  // the line's text found nothing to show (ReadAgainAfterMiss)
    TextPrint missed;        // the line whose texts found nothing, and how often it was read again
    int readsAfterMiss = 0;
    // The line image (or the pixels) holds this line, so it may be read.
    bool saved = false;
    // What an engine that takes pixels reads (no line image file is written for it); null when
    // the strip holds no line.
    QImage pixels;
    QString text;            // read in this cycle
    QString lastRecognised;  // the last text reported by newLineRecognised
  };
  ReadStrip strips_[2];
  TextPrint jobPrint_;
};
