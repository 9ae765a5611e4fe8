#pragma once

#include <QStringList>

class QWidget;

// The faults of a window laid out by hand: a visible control (a direct child with an objectName;
// frames, which hold other controls, aside) that reaches outside the window, and two visible
// controls that overlap. One line per fault, naming the controls; empty when there is none.
// Use it in each state that shows other controls.
QStringList LayoutFaults(const QWidget* window);
