#include "platform/window_controls.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

void UseDialogFont(QWidget* window) {
  QFont dialogFont = window->font();
  dialogFont.setPixelSize(11);
  window->setFont(dialogFont);
}

void CentreOnScreen(QWidget* window, const QScreen* screen, int raisedBy) {
  if (screen == nullptr) return;
  window->move(screen->availableGeometry().center() -
               QPoint(window->width() / 2, window->height() / 2 + raisedBy));
}

QLabel* AddLabel(QWidget* window, const QString& caption, const QRect& geometry,
                 Qt::Alignment alignment) {
  auto* label = new QLabel(caption, window);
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
