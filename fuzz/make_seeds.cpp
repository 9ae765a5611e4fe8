// Writes the seeds that are pictures, painted like the tests' own strips and line images, so that
// no binary seed is kept in the repository: make_seeds FOLDER fills FOLDER/<fuzzer>/.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <cstdio>

#include "strip_input.h"

namespace {

// A dark 31-row strip with white rectangles standing for text and scenery.
QImage Strip(int width, const QList<QRect>& brightAreas) {
  QImage strip(width, 31, QImage::Format_RGB32);
  strip.fill(Qt::black);
  QPainter painter(&strip);
  for (const QRect& area : brightAreas) painter.fillRect(area, Qt::white);
  return strip;
}

bool WriteSeed(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool WriteStripSeeds(const QDir& folder) {
  StripInput input;
  input.width = 600;
  input.rows[0] = 10;
  input.rows[1] = 15;
  input.rows[2] = 20;
  const QImage centred = Strip(600, {QRect(150, 5, 300, 20)});
  const QImage scenery = Strip(600, {QRect(150, 5, 300, 20), QRect(0, 12, 40, 6)});
  StripInput marked = input;
  marked.flags = StripInput::kMarkedCopy;
  return WriteSeed(folder.filePath("centred_text"), WriteStripInput(input, centred)) &&
         WriteSeed(folder.filePath("scenery_marked"), WriteStripInput(marked, scenery)) &&
         WriteSeed(folder.filePath("dark"), WriteStripInput(input, Strip(600, {})));
}

// A line image as the capture cycle hands it to the engine: dark text on a light ground.
bool WriteLineImageSeeds(const QDir& folder) {
  QImage line(400, 100, QImage::Format_RGB32);
  line.fill(Qt::white);
  QPainter(&line).fillRect(20, 30, 360, 40, Qt::black);
  const QImage gray = line.convertToFormat(QImage::Format_Grayscale8);
  return line.save(folder.filePath("line.png")) && line.save(folder.filePath("line.jpg")) &&
         line.save(folder.filePath("line.bmp")) && gray.save(folder.filePath("line.pgm"));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fputs("usage: make_seeds FOLDER\n", stderr);
    return 2;
  }
  const QDir root(QString::fromLocal8Bit(argv[1]));
  if (!root.mkpath("strip_cleaner_fuzzer") || !root.mkpath("ocr_request_fuzzer") ||
      !WriteStripSeeds(QDir(root.filePath("strip_cleaner_fuzzer"))) ||
      !WriteLineImageSeeds(QDir(root.filePath("ocr_request_fuzzer")))) {
    std::fputs("make_seeds: cannot write the seeds\n", stderr);
    return 1;
  }
  return 0;
}
