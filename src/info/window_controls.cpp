/*
 * Builds the controls of the fixed-layout windows, each created as a child of the given window,
 * which owns it, and placed at an absolute geometry.
 */
#include "info/window_controls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

void UseDialogFont(QWidget* window) {
  QFont dialogFont = window->font();
  // Pixel size, not point size, so the text keeps one size on any screen DPI and fits the fixed
  // geometries.
  dialogFont.setPixelSize(11);
  window->setFont(dialogFont);
}

QLabel* AddLabel(QWidget* window, const QString& caption, const QRect& geometry) {
  auto* label = new QLabel(caption, window);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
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
