/*
 * Tests TesseractProcess: how CollectOutput turns the engine's printed bytes into text, a real
 * engine reading a rendered line, and how ReadLine starts the executable found in data/tesseract.
 * ReadLine(n) reads the image at LineImagePath(n) and returns an empty string when the engine
 * hangs past the timeout or is not found. Shell scripts written over data/tesseract/tesseract
 * check the arguments, folder and environment that the process passes.
 */
#include "capture/tesseract_process.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/jpeg_writer.h"
#include "support/deadline.h"
#include "support/temp_work_dir.h"

namespace {

// Puts a stand-in engine script at data/tesseract/tesseract.
void WriteFakeEngine(const TempWorkDir& work, const QByteArray& script) {
  // The shebang line is put first so that the kernel runs the script with sh.
  work.WriteFile("data/tesseract/tesseract", "#!/bin/sh\n" + script);
  // Without the owner's execute bit the process could not start the script.
  QFile::setPermissions(work.filePath("data/tesseract/tesseract"),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Runs the test with a PATH that holds no program at all.
class EmptyPath {
 public:
  // empty_ is declared first, so the empty temporary folder exists before PATH is pointed at it;
  // saved_ keeps the old value for the destructor.
  EmptyPath() : saved_(qgetenv("PATH")) { qputenv("PATH", empty_.path().toUtf8()); }
  ~EmptyPath() { qputenv("PATH", saved_); }

 private:
  QTemporaryDir empty_;
  QByteArray saved_;
};

TEST(TesseractProcess, CollectOutputGivesOneRowPerLineDecodedAsUtf8) {
  struct Case {
    QByteArray output;
    QString text;
  };
  // Each case pairs raw engine output with the expected text: line feeds between rows stay, while
  // trailing newlines, carriage returns and the closing form feed go.
  const Case cases[] = {
      {"Follow me.\n\f", "Follow me."},
      {"Hello\nthere\n\f", "Hello\nthere"},
      {"Yes...\r\n\f\r\n", "Yes..."},
      {"Caf\xc3\xa9 na\xc3\xafve \xc5\xbelu\xc5\xa5ou\xc4\x8dk\xc3\xbd\n\f",
       QString::fromUtf8(u8"Café naïve žluťoučký")},
      {"\n\n\f", ""},
      {"", ""},
      // The engine's bar for a capital I drawn as one stroke.
      {"| don't know.\n\f", "I don't know."},
      {"And | said \"|\" and |'ll stay, |, too.\n\f", "And I said \"I\" and I'll stay, I, too."},
      {"|| a|b |x\n\f", "|| a|b |x"},
  };
  for (const Case& c : cases) {
    // The raw bytes are streamed on failure so that the failing case can be seen.
    EXPECT_EQ(TesseractProcess::CollectOutput(c.output), c.text) << c.output.toStdString();
  }
}

TEST(TesseractProcess, ReadsADarkOnLightLineWithTheRealEngine) {
  // The test needs an installed tesseract.
  ASSERT_FALSE(QStandardPaths::findExecutable("tesseract").isEmpty()) << "tesseract not on PATH";
  TempWorkDir work;
  // The config named lumcfg is copied from the source tree into the work folder.
  QFile config(SourceDir() + "/data/tesseract/lumcfg");
  ASSERT_TRUE(config.open(QIODevice::ReadOnly));
  work.WriteFile("data/tesseract/lumcfg", config.readAll());

  QImage line(700, 100, QImage::Format_RGB32);
  line.fill(Qt::white);
  {
    QPainter painter(&line);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(48);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(line.rect().adjusted(20, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     QStringLiteral("Follow me."));
  }
  // The image goes to LineImagePath(1), the path that ReadLine(1) reads.
  ASSERT_TRUE(WriteJpeg(line, LineImagePath(1)));
  EXPECT_EQ(TesseractProcess(kDeadlineMs).ReadLine(1), QStringLiteral("Follow me."));
}

TEST(TesseractProcess, RunsTheShippedEngineInItsFolderWithTheLineImage) {
  TempWorkDir work;
  work.WriteFile(LineImagePath(2), "image");
  // The script sees the image as "../" plus its file name, so the engine must run one folder below
  // the image.
  const QByteArray image = "../" + QFileInfo(LineImagePath(2)).fileName().toUtf8();
  // The script prints "Good" only when the arguments are exactly the image, "-", "--psm 7 lumcfg",
  // the image exists from the working folder and OMP_THREAD_LIMIT is 1; otherwise ReadLine gets no
  // text.
  WriteFakeEngine(work, "[ \"$*\" = \"" + image + " - --psm 7 lumcfg\" ] && [ -f " + image +
                            " ] && [ \"$OMP_THREAD_LIMIT\" = 1 ] && printf 'Good\\n\\f'\n");
  EXPECT_EQ(TesseractProcess::ProgramPath(), work.filePath("data/tesseract/tesseract"));
  EXPECT_EQ(TesseractProcess().ReadLine(2), QStringLiteral("Good"));
}

TEST(TesseractProcess, HungEngineIsKilledAfterTheTimeout) {
  TempWorkDir work;
  // The script prints a row without the closing form feed and then blocks for 30 s.
  WriteFakeEngine(work, "printf 'Late\\n'\nexec sleep 30\n");
  QElapsedTimer clock;
  clock.start();
  // With a 500 ms limit the partial "Late" is not returned; the result is empty.
  EXPECT_EQ(TesseractProcess(500).ReadLine(1), QString());
  // Ending well under 3 s shows that the engine was killed rather than waited for.
  EXPECT_LT(clock.elapsed(), 3000);
}

TEST(TesseractProcess, MissingEngineYieldsNothing) {
  TempWorkDir work;
  // The folder exists but holds no engine, so ProgramPath falls back to the bare name.
  QDir().mkpath("data/tesseract");
  EmptyPath noPrograms;
  EXPECT_EQ(TesseractProcess::ProgramPath(), QStringLiteral("tesseract"));
  // An empty PATH cannot resolve the bare name, so ReadLine yields an empty string.
  EXPECT_EQ(TesseractProcess().ReadLine(1), QString());
}

}  // namespace
