#include "platform/window_controls.h"

#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>

void UseDialogFont(QWidget* window) {
  QFont dialogFont = window->font();
  dialogFont.setPixelSize(11);
  window->setFont(dialogFont);
}

void CentreOnScreen(QWidget* window, const QScreen* screen, int raisedBy) {
  if (screen == nullptr) return;
  window->move(screen->availableGeometry().center() -
               QPoint(window->width() / 2, window->height() / 2 + raisedBy));
  KeepInsideScreen(window);
}

void CentreOnWindow(QWidget* window, const QWidget* owner) {
  if (owner == nullptr) return;
  QRect client(QPoint(0, 0), window->size());
  client.moveCenter(owner->geometry().center());
  window->setGeometry(client);
  KeepInsideScreen(window);
}

void ShowInFront(QWidget* window) {
  window->show();
  window->raise();
  window->activateWindow();
}

namespace {

// Room a window manager's title bar and borders take, assumed until the window has been shown
// and its real frame is known.
constexpr QMargins kAssumedFrame(4, 32, 4, 4);

QMargins FrameOf(const QWidget* window) {
  const QRect frame = window->frameGeometry();
  const QRect client = window->geometry();
  const QMargins known(client.left() - frame.left(), client.top() - frame.top(),
                       frame.right() - client.right(), frame.bottom() - client.bottom());
  return known.isNull() ? kAssumedFrame : known;
}

// Puts the window's controls into a scrollable view of `room`, so that each can still be reached.
void ScrollControls(QWidget* window, const QSize& room) {
  auto* content = new QWidget;
  content->setObjectName("scrolledControls");
  content->setFixedSize(window->size());
  // A copy: moving a control to the content takes it out of the window's own list, and walking
  // that list meanwhile skipped every control after a moved one (they stayed under the view).
  const QObjectList children = window->children();
  for (QObject* child : children) {
    auto* control = qobject_cast<QWidget*>(child);
    if (control == nullptr || control->isWindow()) continue;
    const bool hidden =
        control->isHidden() && control->testAttribute(Qt::WA_WState_ExplicitShowHide);
    control->setParent(content);
    control->setVisible(!hidden);
  }
  auto* view = new QScrollArea(window);
  view->setObjectName("controlsView");
  view->setFrameShape(QFrame::NoFrame);
  view->setWidget(content);
  // Room for the scroll bar, so that a window cut only in height does not need a second one.
  const int bar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  QSize shown = window->size();
  if (shown.height() > room.height()) shown.rwidth() += bar;
  if (shown.width() > room.width()) shown.rheight() += bar;
  shown = shown.boundedTo(room);
  window->setFixedSize(shown);
  view->setGeometry(QRect(QPoint(0, 0), shown));
}

}  // namespace

QRect PlaceInside(const QRect& frame, const QRect& available) {
  QRect placed = frame;
  if (placed.right() > available.right()) placed.moveRight(available.right());
  if (placed.bottom() > available.bottom()) placed.moveBottom(available.bottom());
  if (placed.left() < available.left()) placed.moveLeft(available.left());
  if (placed.top() < available.top()) placed.moveTop(available.top());
  return placed;
}

void KeepInsideScreen(QWidget* window) {
  const QScreen* screen = QGuiApplication::screenAt(window->geometry().center());
  if (screen == nullptr) screen = window->screen();
  if (screen == nullptr) return;
  const QRect available = screen->availableGeometry();
  const QMargins frame = FrameOf(window);
  const QSize room = available.size().shrunkBy(frame);
  if (window->width() > room.width() || window->height() > room.height()) {
    ScrollControls(window, room);
  }
  // A window's position is that of its frame; one that fits keeps its place untouched.
  const QRect standing(window->pos(), window->size().grownBy(frame));
  const QRect placed = PlaceInside(standing, available);
  if (placed != standing) window->move(placed.topLeft());
}

QLabel* NewPlainLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  return label;
}

QLabel* AddLabel(QWidget* window, const QString& caption, const QRect& geometry,
                 Qt::Alignment alignment) {
  auto* label = NewPlainLabel(caption, window);
  label->setAlignment(alignment);
  label->setGeometry(geometry);
  return label;
}

QLineEdit* AddField(QWidget* window, const char* name, const QRect& geometry) {
  auto* field = new QLineEdit(window);
  field->setObjectName(name);
  field->setGeometry(geometry);
  return field;
}

QPushButton* AddButton(QWidget* window, const char* name, const QString& caption,
                       const QRect& geometry) {
  auto* button = new QPushButton(caption, window);
  button->setObjectName(name);
  button->setGeometry(geometry);
  return button;
}

QComboBox* AddComboBox(QWidget* window, const char* name, const QRect& geometry) {
  auto* box = new QComboBox(window);
  box->setObjectName(name);
  box->setGeometry(geometry);
  return box;
}

void AddFrame(QWidget* window, const QString& caption, const QRect& geometry) {
  auto* frame = new QGroupBox(caption, window);
  frame->setGeometry(geometry);
  frame->lower();
}
