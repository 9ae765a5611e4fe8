#pragma once

#include <QRect>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The fixed layouts were made for a small dialog font: gives `window` that font, which its
// controls inherit.
void UseDialogFont(QWidget* window);

// Controls of the fixed-layout settings windows, placed at their geometry on `window`.
// Labels stand right-aligned before the field they name.
QLabel* AddLabel(QWidget* window, const QString& caption, const QRect& geometry);
QLineEdit* AddField(QWidget* window, const char* name, const QRect& geometry);
QPushButton* AddButton(QWidget* window, const char* name, const QString& caption,
                       const QRect& geometry);
