// Saves what one X window itself shows (read through the Composite extension, whatever covers
// it) as a picture: window-probe WINDOW-ID FILE. Run on the display of a compositor under test,
// as the user the compositor's XWayland lets in.
#include <QGuiApplication>
#include <QImage>

#include "platform/window_source.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication app(argc, argv);
  const QStringList arguments = QGuiApplication::arguments();
  if (arguments.size() != 3) return 2;
  const QImage content = WindowContent(arguments[1].toULongLong());
  return !content.isNull() && content.save(arguments[2]) ? 0 : 1;
}
