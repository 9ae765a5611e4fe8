#include <QDir>
#include <QGuiApplication>
#include <QSaveFile>
#include <cstdio>

#include "app_icon.h"
#include "idle_picture.h"

namespace {

// The sizes of the icon theme's pictures; desktops scale the nearest one.
constexpr int kThemeIconSizes[] = {16, 24, 32, 48, 64, 128, 256};
constexpr char kIconName[] = "varnolet";

bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

bool WriteDataFiles(const QDir& data) {
  if (!data.mkpath(".") || !DrawIdlePicture().save(data.filePath("bg.bmp"), "BMP")) return false;
  const auto icon = MakeAppIconFile();
  return icon && WriteBytes(data.filePath("icon.ico"), *icon);
}

// The icon in the layout of an icon theme: <size>x<size>/apps/ and scalable/apps/.
bool WriteThemeIcons(const QDir& theme) {
  for (const int size : kThemeIconSizes) {
    const QString apps = QStringLiteral("%1x%1/apps").arg(size);
    if (!theme.mkpath(apps) ||
        !DrawAppIcon(size).save(theme.filePath(apps + "/" + kIconName + ".png"), "PNG")) {
      return false;
    }
  }
  return theme.mkpath("scalable/apps") &&
         WriteBytes(theme.filePath(QStringLiteral("scalable/apps/%1.svg").arg(kIconName)),
                    AppIconSvg());
}

}  // namespace

// Build step: writes the idle picture "bg.bmp" and the default icon "icon.ico" into the data
// folder named by the first argument, and the icons of the desktop's icon theme into the second.
int main(int argc, char** argv) {
  // Runs during the build, where no display may exist.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: varnolet-make-assets <data folder> <icon theme folder>\n");
    return 2;
  }
  if (!WriteDataFiles(QDir(QString::fromLocal8Bit(argv[1])))) {
    std::fprintf(stderr, "cannot write bg.bmp and icon.ico into %s\n", argv[1]);
    return 1;
  }
  if (!WriteThemeIcons(QDir(QString::fromLocal8Bit(argv[2])))) {
    std::fprintf(stderr, "cannot write the theme icons into %s\n", argv[2]);
    return 1;
  }
  return 0;
}
