#include <QDir>
#include <QGuiApplication>
#include <QSaveFile>
#include <cstdio>

#include "app_icon.h"
#include "idle_picture.h"

namespace {

bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

}  // namespace

// Build step: writes the idle picture "bg.bmp" and the default icon "icon.ico" into the data
// folder named by the only argument.
int main(int argc, char** argv) {
  // Runs during the build, where no display may exist.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: varnolet-make-assets <data folder>\n");
    return 2;
  }
  const QDir data(QString::fromLocal8Bit(argv[1]));
  if (!data.mkpath(".")) {
    std::fprintf(stderr, "cannot create %s\n", argv[1]);
    return 1;
  }
  if (!DrawIdlePicture().save(data.filePath("bg.bmp"), "BMP")) {
    std::fprintf(stderr, "cannot write bg.bmp\n");
    return 1;
  }
  const auto icon = MakeAppIconFile();
  if (!icon || !WriteBytes(data.filePath("icon.ico"), *icon)) {
    std::fprintf(stderr, "cannot write icon.ico\n");
    return 1;
  }
  return 0;
}
