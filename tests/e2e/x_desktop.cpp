#include "e2e/x_desktop.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>

namespace x_desktop {

QImage Grab(const QRect& rect) {
  return QGuiApplication::primaryScreen()
      ->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

QString Xdotool(const QStringList& arguments) {
  QProcess process;
  process.start("xdotool", arguments);
  process.waitForFinished(5000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

namespace {

std::optional<QRect> WindowGeometry(const QString& id) {
  int x = 0, y = 0, width = 0, height = 0;
  for (const QString& line : Xdotool({"getwindowgeometry", "--shell", id}).split('\n')) {
    const QString value = line.section('=', 1);
    if (line.startsWith("X=")) x = value.toInt();
    if (line.startsWith("Y=")) y = value.toInt();
    if (line.startsWith("WIDTH=")) width = value.toInt();
    if (line.startsWith("HEIGHT=")) height = value.toInt();
  }
  if (width == 0) return std::nullopt;
  return QRect(x, y, width, height);
}

}  // namespace

std::optional<QRect> WaitForWindow(qint64 pid, const QSize& size, int timeoutMs) {
  std::optional<QRect> found;
  (void)QTest::qWaitFor(
      [&] {
        const QString ids =
            Xdotool({"search", "--onlyvisible", "--pid", QString::number(pid), "--name", ""});
        for (const QString& id : ids.split('\n', Qt::SkipEmptyParts)) {
          const auto geometry = WindowGeometry(id);
          if (geometry && geometry->size() == size) {
            found = geometry;
            return true;
          }
        }
        return false;
      },
      timeoutMs);
  return found;
}

void Click(const QPoint& point) {
  Xdotool({"mousemove", "--sync", QString::number(point.x()), QString::number(point.y()), "click",
           "1"});
}

}  // namespace x_desktop
