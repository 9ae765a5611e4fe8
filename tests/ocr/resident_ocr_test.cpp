/*
 * Checks the resident OCR engine, which keeps one helper process alive and hands it line images,
 * against the command-line TesseractProcess engine and against its own failure rules. Each test
 * starts from a temporary folder holding the engine configuration copied from the source tree and
 * line image 1 reading "Follow me.". Lines are drawn with QPainter and saved as JPEG at
 * LineImagePath; pixel reads get the same drawing scaled to kPixelLineHeight in grey. Shell
 * scripts written into the folder act as a helper that hangs or exits at once, so the time limit
 * and restart rules show through HelperProcessId and Unavailable.
 */
#include "capture/resident_ocr.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <cerrno>

#include "capture/line_grabber.h"
#include "capture/ocr_engine_choice.h"
#include "capture/tesseract_process.h"
#include "platform/jpeg_writer.h"
#include "support/qt_printers.h"
#include "support/scoped_environment.h"
#include "support/temp_work_dir.h"

namespace {

// A cleaned line image: dark text on a light ground, as high as the capture once saved it.
QImage DrawLine(const QString& text) {
  // Canvas size, 50-pixel font and 24-pixel left margin are the same for every line, so
  // differences between reads come from the text alone.
  QImage line(760, 100, QImage::Format_RGB32);
  line.fill(QColor(235, 235, 230));
  QPainter painter(&line);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(50);
  painter.setFont(font);
  painter.setPen(QColor(25, 25, 30));
  painter.drawText(line.rect().adjusted(24, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
  return line;
}

QString RealHelper() { return RunDir() + QStringLiteral("/varnolet-ocr"); }

// Signal 0 only probes: success means the process exists, and any error other than ESRCH, such as
// EPERM, also means a process with that id is still there.
bool ProcessExists(qint64 pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH; }

// A working folder laid out like the runnable one: the engine configuration and the line images.
class ResidentOcrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QFile config(SourceDir() + QStringLiteral("/data/tesseract/lumcfg"));
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    work_.WriteFile(QStringLiteral("data/tesseract/lumcfg"), config.readAll());
    WriteLine(1, QStringLiteral("Follow me."));
  }

  void WriteLine(int lineNumber, const QString& text) {
    ASSERT_TRUE(WriteJpeg(DrawLine(text), LineImagePath(lineNumber)));
  }

  // Puts a stand-in helper script into the working folder and returns its path.
  QString WriteFakeHelper(const QByteArray& script) {
    const QString name = QStringLiteral("fake-helper");
    work_.WriteFile(name, "#!/bin/sh\n" + script);
    // Owner read, write and execute rights, plus the shell line written above, let the engine
    // start the script directly.
    QFile::setPermissions(work_.filePath(name),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return work_.filePath(name);
  }

  TempWorkDir work_;
};

TEST_F(ResidentOcrTest, ReadsTheSameTextsAsTheCommandLineEngine) {
  const QString texts[] = {
      QStringLiteral("Follow me."),
      QStringLiteral("I can't do that!"),
      QStringLiteral("Yes..."),
      QStringLiteral("Where is the ship, captain?"),
      QStringLiteral("Wait.. no; not yet"),
      QStringLiteral("Ok"),
  };
  ResidentOcr resident(RealHelper());
  TesseractProcess process;
  int lineNumber = 1;
  for (const QString& text : texts) {
    // Alternates between images 1 and 2: starting from 1 it gives 2, then 1, then 2, so each read
    // follows a write to the file other than the one read last.
    lineNumber = 3 - lineNumber;
    WriteLine(lineNumber, text);
    const QString expected = process.ReadLine(lineNumber);
    // The command-line result is the reference; it must not be empty, or two failed reads would
    // compare as equal.
    EXPECT_FALSE(expected.isEmpty()) << text.toStdString();
    EXPECT_EQ(resident.ReadLine(lineNumber), expected) << text.toStdString();
  }
}

// Handed over as grey pixels at the height the capture hands them, a line reads as its file did.
TEST_F(ResidentOcrTest, ReadsLinesHandedOverAsPixelsAsItReadsTheirFiles) {
  const QString texts[] = {
      QStringLiteral("Follow me."),
      QStringLiteral("Where is the ship, captain?"),
      QStringLiteral("Yes..."),
      QStringLiteral("I can't do that!"),
  };
  ResidentOcr resident(RealHelper());
  ASSERT_FALSE(resident.ReadsLineImageFiles());
  for (const QString& text : texts) {
    WriteLine(1, text);
    const QString fromFile = resident.ReadLine(1);
    QImage line = DrawLine(text);
    // Scaled to the capture's line height and converted to 8-bit grey, the pixels should read the
    // same as the saved JPEG.
    ScaleToHeight(line, kPixelLineHeight);
    EXPECT_EQ(resident.ReadPixels(line.convertToFormat(QImage::Format_Grayscale8)), fromFile)
        << text.toStdString();
    EXPECT_EQ(fromFile, text);
  }
  // Pixels of a size no line has are refused before they are sent; the helper goes on.
  const qint64 pid = resident.HelperProcessId();
  // 40000 pixels wide is far beyond any line, so the read is empty, and the unchanged process id
  // shows the helper was neither killed nor restarted.
  QImage huge(40000, 40, QImage::Format_Grayscale8);
  huge.fill(255);
  EXPECT_EQ(resident.ReadPixels(huge), QString());
  EXPECT_EQ(resident.HelperProcessId(), pid);
}

struct Read {
  QString text;
  qint64 helperPid = 0;
};

// Reads line 1 on the pool's thread, as the capture cycle does.
Read ReadOnWorker(ResidentOcr& ocr, QThreadPool& worker) {
  Read read;
  QSemaphore done;
  worker.start([&] {
    read = {ocr.ReadLine(1), ocr.HelperProcessId()};
    done.release();
  });
  // Blocks until the job has released, which keeps read, ocr and the semaphore alive for the
  // lambda that captured them by reference.
  done.acquire();
  return read;
}

// The rows of a text box stacked, one line image high each, read row by row by every engine.
TEST_F(ResidentOcrTest, ReadsStackedRowsOneByOne) {
  const QStringList rows = {QStringLiteral("Where is the ship, captain?"),
                            QStringLiteral("Follow me."), QStringLiteral("Yes...")};
  // Three rows, each kPixelLineHeight high, on a 900-pixel-wide white canvas; every engine must
  // join the row texts with newlines.
  QImage stacked(900, kPixelLineHeight * int(rows.size()), QImage::Format_Grayscale8);
  stacked.fill(255);
  for (int row = 0; row < rows.size(); ++row) {
    QImage line = DrawLine(rows[row]);
    ScaleToHeight(line, kPixelLineHeight);
    QPainter(&stacked).drawImage(0, row * kPixelLineHeight,
                                 line.convertToFormat(QImage::Format_Grayscale8));
  }
  ResidentOcr resident(RealHelper());
  EXPECT_EQ(resident.ReadPixels(stacked), rows.join(u'\n'));
  ASSERT_TRUE(WriteJpeg(stacked, LineImagePath(1)));
  EXPECT_EQ(resident.ReadLine(1), rows.join(u'\n'));
  EXPECT_EQ(TesseractProcess().ReadLine(1), rows.join(u'\n'));
}

TEST_F(ResidentOcrTest, KeepsOneHelperOnItsWorkerThreadAndEndsItCleanly) {
  // Static because the handler must convert to a plain function pointer, which only a lambda
  // without captures does.
  static QStringList warnings;
  warnings.clear();
  const QtMessageHandler previous = qInstallMessageHandler(
      [](QtMsgType, const QMessageLogContext&, const QString& message) { warnings << message; });
  {
    ResidentOcr ocr(RealHelper());
    // Like the capture cycle: one worker thread, and the engine outlives it.
    QThreadPool worker;
    worker.setMaxThreadCount(1);
    // With a 300 ms idle expiry, the 600 ms sleep below ends the pool's thread, so the last read
    // runs on a freshly started thread.
    worker.setExpiryTimeout(300);
    const Read first = ReadOnWorker(ocr, worker);
    EXPECT_EQ(first.text, QStringLiteral("Follow me."));
    EXPECT_NE(first.helperPid, 0);
    for (int again = 0; again < 2; ++again) {
      const Read next = ReadOnWorker(ocr, worker);
      EXPECT_EQ(next.text, first.text);
      // The same pid on every read shows the helper is kept between reads, not started per line.
      EXPECT_EQ(next.helperPid, first.helperPid);
    }
    // An idle pool ends its thread and starts it again for the next job.
    QThread::msleep(600);
    EXPECT_EQ(ReadOnWorker(ocr, worker).text, first.text);
  }
  // The engine was destroyed when the block closed, so any warning from ending its helper is
  // already recorded.
  qInstallMessageHandler(previous);
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

TEST_F(ResidentOcrTest, KilledHelperIsReplacedByTheNextRead) {
  ResidentOcr ocr(RealHelper());
  ASSERT_EQ(ocr.ReadLine(1), QStringLiteral("Follow me."));
  const qint64 killed = ocr.HelperProcessId();
  ASSERT_EQ(::kill(static_cast<pid_t>(killed), SIGKILL), 0);
  EXPECT_EQ(ocr.ReadLine(1), QStringLiteral("Follow me."));
  EXPECT_NE(ocr.HelperProcessId(), 0);
  EXPECT_NE(ocr.HelperProcessId(), killed);
}

TEST_F(ResidentOcrTest, HungHelperIsKilledAtTheTimeLimitAndReplaced) {
  // The first start takes the request and never answers; later starts are the real helper.
  const QString marker = work_.filePath(QStringLiteral("hung.pid"));
  // First run: the marker is missing, so the script writes its pid there, consumes one request
  // line and execs sleep, which keeps that pid and never answers. Every later run finds the marker
  // and execs the real helper.
  const QString helper = WriteFakeHelper(
      QStringLiteral("[ -e '%1' ] && exec '%2'\necho $$ > '%1'\nread request\nexec sleep 60\n")
          .arg(marker, RealHelper())
          .toUtf8());
  constexpr int kLimitMs = 2000;
  ResidentOcr ocr(helper, kLimitMs);
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(ocr.ReadLine(1), QString());
  EXPECT_GE(clock.elapsed(), kLimitMs - 100);
  // For a 2000 ms limit the read must take between 1900 and just under 3500 ms.
  EXPECT_LT(clock.elapsed(), kLimitMs + 1500);
  EXPECT_EQ(ocr.HelperProcessId(), 0);
  const qint64 hung = work_.ReadFile(QStringLiteral("hung.pid")).trimmed().toLongLong();
  ASSERT_NE(hung, 0);
  // The hung process must be gone, not merely dropped by the engine.
  EXPECT_FALSE(ProcessExists(hung));

  EXPECT_EQ(ocr.ReadLine(1), QStringLiteral("Follow me."));
}

TEST_F(ResidentOcrTest, MissingHelperOrImageYieldsNothing) {
  ResidentOcr missing(work_.filePath(QStringLiteral("no-such-helper")));
  for (int read = 0; read < 2; ++read) {
    EXPECT_EQ(missing.ReadLine(1), QString());
    EXPECT_EQ(missing.HelperProcessId(), 0);
  }

  ResidentOcr ocr(RealHelper());
  EXPECT_EQ(ocr.ReadLine(2), QString());
  const qint64 pid = ocr.HelperProcessId();
  EXPECT_NE(pid, 0);
  EXPECT_EQ(ocr.ReadLine(1), QStringLiteral("Follow me."));
  EXPECT_EQ(ocr.HelperProcessId(), pid);
}

TEST_F(ResidentOcrTest, AMissingModelIsNamedAndTheHelperIsNotRestartedForEveryLine) {
  const QString starts = work_.filePath(QStringLiteral("starts"));
  const QString failing =
      WriteFakeHelper(QStringLiteral("echo started >> '%1'\nexit 1\n").arg(starts).toUtf8());
  ResidentOcr ocr(failing);
  for (int read = 0; read < 5; ++read) EXPECT_EQ(ocr.ReadLine(1), QString());
  // Exactly one line after five reads: a helper that exits at once is not started again for each
  // line.
  EXPECT_EQ(work_.ReadFile(QStringLiteral("starts")), "started\n");
  EXPECT_EQ(ocr.Unavailable().text, UiText::kOcrHelperEndsAtOnce);
  EXPECT_EQ(ocr.Unavailable().values, QStringList{failing});

  // The real helper without its model says what is missing.
  work_.WriteFile(QStringLiteral("tessdata/empty"), "");
  const ScopedEnvironment noModel("TESSDATA_PREFIX", work_.filePath("tessdata").toUtf8());
  ResidentOcr modelless(RealHelper());
  EXPECT_EQ(modelless.ReadLine(1), QString());
  EXPECT_EQ(modelless.Unavailable().text, UiText::kOcrModelMissing);
  EXPECT_EQ(modelless.HelperProcessId(), 0);

  // Once recognition works again the report goes away.
  ResidentOcr working(RealHelper());
  // Checked before any read while TESSDATA_PREFIX still points at the empty folder: a new engine
  // starts with no report.
  EXPECT_TRUE(working.Unavailable().none());
}

TEST_F(ResidentOcrTest, ImagesLargerThanALineImageAreRefusedUnread) {
  ResidentOcr ocr(RealHelper());
  ASSERT_EQ(ocr.ReadLine(1), QStringLiteral("Follow me."));
  const qint64 pid = ocr.HelperProcessId();
  for (const QSize size : {QSize(40000, 40), QSize(200, 1500)}) {
    QImage huge(size, QImage::Format_RGB32);
    huge.fill(Qt::white);
    ASSERT_TRUE(WriteJpeg(huge, LineImagePath(2)));
    EXPECT_EQ(ocr.ReadLine(2), QString());
    EXPECT_EQ(ocr.HelperProcessId(), pid) << size.width();
  }
  EXPECT_EQ(ocr.ReadLine(1), QStringLiteral("Follow me."));
}

TEST_F(ResidentOcrTest, AMissingTesseractProgramIsNamed) {
  // PATH names a folder that does not exist, so the tesseract program cannot be started, and the
  // report names it as its first value.
  const ScopedEnvironment noPrograms("PATH", work_.filePath("nowhere").toUtf8());
  TesseractProcess process;
  EXPECT_EQ(process.ReadLine(1), QString());
  EXPECT_EQ(process.Unavailable().text, UiText::kOcrProgramNotStarted);
  EXPECT_EQ(process.Unavailable().values.value(0), "tesseract");
}

TEST(MakeOcrEngine, ProcessOnlyWhenAskedForResidentOtherwise) {
  struct Case {
    const char* setting;
    bool process;
  };
  // Only the exact setting "process" chooses the command-line engine; an empty or unknown setting
  // falls back to the resident one.
  const Case cases[] = {{"process", true}, {"resident", false}, {"", false}, {"bogus", false}};
  for (const Case& c : cases) {
    const std::unique_ptr<OcrEngine> engine = MakeOcrEngine(QString::fromUtf8(c.setting));
    EXPECT_EQ(dynamic_cast<TesseractProcess*>(engine.get()) != nullptr, c.process) << c.setting;
    EXPECT_EQ(dynamic_cast<ResidentOcr*>(engine.get()) != nullptr, !c.process) << c.setting;
  }
}

}  // namespace
