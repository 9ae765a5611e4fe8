/*
 * Maps the `capture` setting to a way of reading the band and builds its source. ChooseCapture
 * turns the setting into a kind, and MakeCaptureSource turns that kind into a source object, with
 * null standing for the screen copy.
 */
#include "platform/capture_choice.h"

#include "platform/compositor_source.h"
#include "platform/window_source.h"

CaptureKind ChooseCapture(const QString& setting, const std::function<bool()>& screenReadable) {
  // The setting is trimmed and lower-cased first, so " Window " matches "window".
  const QString chosen = setting.trimmed().toLower();
  if (chosen == QLatin1String("screen")) return CaptureKind::Screen;
  if (chosen == QLatin1String("window")) return CaptureKind::Window;
  if (chosen == QLatin1String("compositor")) return CaptureKind::Compositor;
  if (chosen == QLatin1String("portal")) return CaptureKind::Portal;
  // Reached only when no name matched, so `screenReadable` is called only here.
  return screenReadable() ? CaptureKind::Screen : CaptureKind::WindowOrCompositor;
}

std::unique_ptr<ScreenSource> MakeCaptureSource(const QString& setting,
                                                std::function<QPoint()> aim) {
  switch (ChooseCapture(setting, ScreenReadable)) {
    case CaptureKind::Screen:
      return nullptr;
    case CaptureKind::Window:
      return std::make_unique<WindowScreenSource>(std::move(aim));
    case CaptureKind::Compositor:
      return std::make_unique<CompositorScreenSource>();
    case CaptureKind::Portal:
      return std::make_unique<CompositorScreenSource>(OpenPortalScreenCast);
    case CaptureKind::WindowOrCompositor:
      // The mixed source is built after the switch, so every kind returns a value.
      break;
  }
  return std::make_unique<WindowOrCompositorSource>(
      std::make_unique<WindowScreenSource>(std::move(aim)),
      std::make_unique<CompositorScreenSource>());
}
