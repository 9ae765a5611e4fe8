/*
 * Provides the X desktop helpers for the end-to-end tests. Screen copies come from Qt's primary
 * screen. Window search, geometry, focus, keys and clicks each run xdotool as a child process and
 * read what it prints. The window lookups chain these: a search by process id gives ids, each id's
 * geometry is parsed from xdotool's shell-style output, and the size is then compared. The picture
 * helpers count or measure pixels of grabbed images against fixed colour thresholds.
 */
#include "e2e/x_desktop.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <algorithm>

namespace x_desktop {

// Window id 0 grabs the whole screen, so this is what the screen shows in rect, with any covering
// windows. Converting to RGB32 gives callers one pixel format to read.
QImage Grab(const QRect& rect) {
  return QGuiApplication::primaryScreen()
      ->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

// Output is read only after waiting up to kDeadlineMs, so callers get whatever xdotool printed by
// then, and an empty string when it printed nothing.
QString Xdotool(const QStringList& arguments) {
  QProcess process;
  process.start("xdotool", arguments);
  process.waitForFinished(kDeadlineMs);
  return QString::fromUtf8(process.readAllStandardOutput());
}

// Each line is KEY=value, and section('=', 1) keeps everything after the first '='. For example,
// "X=320\nY=180\nWIDTH=1280\nHEIGHT=720" gives QRect(320, 180, 1280, 720), and lines with other
// keys are ignored.
std::optional<QRect> ParseWindowGeometry(const QString& shellOutput) {
  int x = 0, y = 0, width = 0, height = 0;
  for (const QString& line : shellOutput.split('\n')) {
    const QString value = line.section('=', 1);
    if (line.startsWith("X=")) x = value.toInt();
    if (line.startsWith("Y=")) y = value.toInt();
    if (line.startsWith("WIDTH=")) width = value.toInt();
    if (line.startsWith("HEIGHT=")) height = value.toInt();
  }
  // A width of 0 means no usable WIDTH line was found, since toInt gives 0 on failure. Output from
  // a failed call therefore gives no geometry.
  if (width == 0) return std::nullopt;
  return QRect(x, y, width, height);
}

namespace {

std::optional<QRect> WindowGeometry(const QString& id) {
  return ParseWindowGeometry(Xdotool({"getwindowgeometry", "--shell", id}));
}

// SkipEmptyParts drops the empty entry after the trailing newline, so only real ids are listed.
QStringList VisibleWindowIds(qint64 pid) {
  return Xdotool({"search", "--onlyvisible", "--pid", QString::number(pid), "--name", ""})
      .split('\n', Qt::SkipEmptyParts);
}

}  // namespace

std::vector<QRect> VisibleWindows(qint64 pid) {
  std::vector<QRect> windows;
  for (const QString& id : VisibleWindowIds(pid)) {
    if (const auto geometry = WindowGeometry(id)) windows.push_back(*geometry);
  }
  return windows;
}

// Returns the first id, in xdotool's order, whose geometry has exactly this size. The decimal id
// string becomes the native window id.
std::optional<std::pair<quintptr, QRect>> VisibleWindowOfSize(qint64 pid, const QSize& size) {
  for (const QString& id : VisibleWindowIds(pid)) {
    const auto geometry = WindowGeometry(id);
    if (geometry && geometry->size() == size)
      return std::pair(quintptr(id.toULongLong()), *geometry);
  }
  return std::nullopt;
}

// Each poll reruns the whole search. Within a poll, the last window of the right size wins, and
// the result stays empty if none appears before timeoutMs. The qWaitFor result is dropped because
// found already tells the same.
std::optional<QRect> WaitForWindow(qint64 pid, const QSize& size, int timeoutMs) {
  std::optional<QRect> found;
  (void)QTest::qWaitFor(
      [&] {
        for (const QRect& window : VisibleWindows(pid)) {
          if (window.size() == size) found = window;
        }
        return found.has_value();
      },
      timeoutMs);
  return found;
}

// Only the first id listed is focused. --sync waits until the focus has moved, so the key press
// that follows lands in that window.
void PressKeyIn(qint64 pid, const QString& key) {
  const QString ids =
      Xdotool({"search", "--onlyvisible", "--pid", QString::number(pid), "--name", ""});
  const QString id = ids.section('\n', 0, 0);
  Xdotool({"windowfocus", "--sync", id});
  Xdotool({"key", key});
}

// One xdotool call chains the move and the click. --sync makes the pointer arrive before button 1
// is clicked.
void Click(const QPoint& point) {
  Xdotool({"mousemove", "--sync", QString::number(point.x()), QString::number(point.y()), "click",
           "1"});
}

// Red and green must be at least 200, with blue between 60 and 140. So (255, 240, 100) counts,
// while white (255, 255, 255) does not.
bool IsTranslationYellow(const QColor& colour) {
  return colour.red() >= 200 && colour.green() >= 200 && colour.blue() >= 60 &&
         colour.blue() <= 140;
}

// first is the smallest and last the largest x of a yellow pixel over all rows, gaps included.
// Yellow at x=3 and x=10 gives 8. With no yellow, first stays -1 and the result is 0.
int YellowTextWidth(const QImage& picture) {
  int first = -1, last = -1;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (!IsTranslationYellow(picture.pixelColor(x, y))) continue;
      if (first < 0 || x < first) first = x;
      last = std::max(last, x);
    }
  }
  return first < 0 ? 0 : last - first + 1;
}

int YellowTextWidth(const QRect& area) { return YellowTextWidth(Grab(area)); }

// A pixel counts when qGray, Qt's weighted grey level, is above 200.
int BrightPixels(const QImage& picture) {
  int count = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (qGray(picture.pixel(x, y)) > 200) ++count;
    }
  }
  return count;
}

}  // namespace x_desktop
