#pragma once

#include <QMargins>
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

// Moves `window` to the centre of the screen's available area, then `raisedBy` pixels up, and
// keeps it inside that area (KeepInsideScreen); without a screen it stays where it is.
void CentreOnScreen(QWidget* window, const QScreen* screen, int raisedBy = 0);

// Centres `window` on `owner` (when there is one) and keeps it inside the screen.
void CentreOnWindow(QWidget* window, const QWidget* owner);

// Shows a window the user just opened in front of the program's other windows, with the focus.
void ShowInFront(QWidget* window);

// `frame` moved as little as possible to lie inside `available`; where it is larger, its top left
// corner (the title bar and the first controls) stays inside.
QRect PlaceInside(const QRect& frame, const QRect& available);

// Keeps a window where it stands when it fits the available area of its screen (the taskbar left
// out); moves it inside otherwise. A window larger than that area shows its controls in a
// scrollable view as large as the area allows. Call it after placing the window.
void KeepInsideScreen(QWidget* window);

// The fixed layouts were made for a small dialog font: gives `window` that font, which its
// controls inherit.
void UseDialogFont(QWidget* window);

inline constexpr Qt::Alignment kLeftAligned = Qt::AlignLeft | Qt::AlignVCenter;

// A label that shows its text as it stands, never as HTML: texts may come from a translation
// file, a language file or a server.
QLabel* NewPlainLabel(const QString& text, QWidget* parent);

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
