#pragma once

#include <QRect>
#include <QString>
#include <Qt>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScreen;
class QWidget;

// A fixed-size window with a title bar and a close button, nothing to minimise or maximise.
inline constexpr Qt::WindowFlags kFixedWindowFlags =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowCloseButtonHint;

// Moves `window` to the centre of the screen's available area, then `raisedBy` pixels up;
// without a screen it stays where it is.
void CentreOnScreen(QWidget* window, const QScreen* screen, int raisedBy = 0);

// The fixed layouts were made for a small dialog font: gives `window` that font, which its
// controls inherit.
void UseDialogFont(QWidget* window);

inline constexpr Qt::Alignment kLeftAligned = Qt::AlignLeft | Qt::AlignVCenter;

// Controls of the fixed-layout windows, placed at their geometry on `window`. Labels of the
// settings windows stand right-aligned before the field they name; the others read from the left.
QLabel* AddLabel(QWidget* window, const QString& caption, const QRect& geometry,
                 Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter);
QLineEdit* AddField(QWidget* window, const char* name, const QRect& geometry);
QPushButton* AddButton(QWidget* window, const char* name, const QString& caption,
                       const QRect& geometry);
QComboBox* AddComboBox(QWidget* window, const char* name, const QRect& geometry);
// A titled frame drawn behind the controls placed over it.
void AddFrame(QWidget* window, const QString& caption, const QRect& geometry);
