#pragma once

#include <QPoint>
#include <QString>
#include <functional>
#include <memory>

#include "platform/screen_source.h"

// How the band is read, as the `capture` setting names it. Under XWayland `auto` reads the
// game's X window and, where the band shows none (a native Wayland game), the compositor's copy.
// `portal` is the compositor's copy through the desktop portal alone, where the desktop's own way
// would otherwise be taken first.
enum class CaptureKind { Screen, Window, Compositor, Portal, WindowOrCompositor };

// "screen", "window", "compositor" and "portal" as named (letter case aside); anything else, the
// default "auto" included, reads the screen where `screenReadable` says it can be read and the
// game's window or the compositor's copy where it cannot. `screenReadable` is asked only then.
CaptureKind ChooseCapture(const QString& setting, const std::function<bool()>& screenReadable);

// The source the setting names: null for the screen copy, which the caller already has, or a
// source aimed at the window under the point `aim` gives, or the compositor's copy.
std::unique_ptr<ScreenSource> MakeCaptureSource(const QString& setting,
                                                std::function<QPoint()> aim);
