#include "platform/capture_choice.h"

#include "platform/window_source.h"

CaptureKind ChooseCapture(const QString& setting, const std::function<bool()>& screenReadable) {
  const QString chosen = setting.trimmed().toLower();
  if (chosen == QLatin1String("screen")) return CaptureKind::Screen;
  if (chosen == QLatin1String("window")) return CaptureKind::Window;
  return screenReadable() ? CaptureKind::Screen : CaptureKind::Window;
}

std::unique_ptr<ScreenSource> MakeCaptureSource(const QString& setting,
                                                std::function<QPoint()> aim) {
  if (ChooseCapture(setting, ScreenReadable) == CaptureKind::Screen) return nullptr;
  return std::make_unique<WindowScreenSource>(std::move(aim));
}
