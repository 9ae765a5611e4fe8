// The baseline of the start-up benchmark: the least a Qt Widgets program does to show a window of
// the control window's size.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setFixedSize(220, 355);
  window.show();
  return QApplication::exec();
}
