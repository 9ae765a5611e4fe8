#pragma once

#include <QStringList>

class QWidget;

// Every captioned child of `window` (labels, buttons, check boxes, group box titles, the entries
// of drop-down lists) whose text, measured with that widget's own font, does not fit the width the
// widget gives it. One line per fault, naming the widget and its text; empty when all fit.
// Use it on each window, in each language:
//   EXPECT_TRUE(CaptionsCutOff(&window).isEmpty()) << CaptionsCutOff(&window).join(";
//   ").toStdString();
QStringList CaptionsCutOff(const QWidget* window);
