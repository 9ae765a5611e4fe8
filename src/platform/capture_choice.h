#pragma once

#include <QPoint>
#include <QString>
#include <functional>
#include <memory>

#include "platform/screen_source.h"

// How the band is read, as the `capture` setting names it.
enum class CaptureKind { Screen, Window };

// "screen" and "window" as named (letter case aside); anything else, the default "auto"
// included, reads the screen where `screenReadable` says it can be read and the game's window
// where it cannot. `screenReadable` is asked only then.
CaptureKind ChooseCapture(const QString& setting, const std::function<bool()>& screenReadable);

// The source the setting names: null for the screen copy, which the caller already has, or a
// window source aimed at the point `aim` gives.
std::unique_ptr<ScreenSource> MakeCaptureSource(const QString& setting,
                                                std::function<QPoint()> aim);
