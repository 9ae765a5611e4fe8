#pragma once

#include <QSize>
#include <QString>

#include "capture/text_print.h"

// The print of `subtitle` as the change check sees it on the demo game's `screen` `elapsedMs`
// into its moving scene, with the cores as the top 1/`coreFraction` between the text threshold
// and the brightest text pixel; empty when the cleaning finds no line.
TextPrint DemoLinePrint(const QSize& screen, qint64 elapsedMs, const QString& subtitle,
                        int coreFraction = TextPrint::kCoreFraction);
