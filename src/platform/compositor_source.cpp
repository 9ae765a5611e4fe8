#include "platform/compositor_source.h"

#include "platform/screen_source.h"

namespace {

// A desktop whose compositor refused the copy is asked again about every 3 s of change checks,
// not at each one: finding out costs round trips to the compositor.
constexpr int kGrabsBetweenLooks = 90;
// While the compositor's copy is read, the X window is looked for again about once a second:
// looking costs round trips to the X server, as much as the rest of a still check.
constexpr int kCompositorGrabsBetweenWindowLooks = 30;

}  // namespace

CompositorScreenSource::CompositorScreenSource(CompositorOpener open) : open_(std::move(open)) {}

CompositorScreenSource::~CompositorScreenSource() = default;

QImage CompositorScreenSource::Grab(const QRect& physicalRect) {
  if (!capture_ && (grabsSinceLastLook_++ % kGrabsBetweenLooks) == 0) capture_ = open_();
  QImage copy = capture_ ? capture_->Grab(physicalRect) : QImage();
  if (copy.isNull()) {
    // Black meanwhile, but the desktop is not said to refuse while its first copy is on the way.
    unreadable_ = !capture_ || !capture_->CopyPending();
    return BlackImage(physicalRect.size());
  }
  unreadable_ = false;
  if (copy.size() != physicalRect.size() || copy.format() != QImage::Format_RGB32) {
    return copy.scaled(physicalRect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
  }
  return copy;
}

WindowOrCompositorSource::WindowOrCompositorSource(std::unique_ptr<ScreenSource> window,
                                                   std::unique_ptr<ScreenSource> compositor)
    : window_(std::move(window)), compositor_(std::move(compositor)) {}

WindowOrCompositorSource::~WindowOrCompositorSource() = default;

QImage WindowOrCompositorSource::Grab(const QRect& physicalRect) {
  if (readingCompositor_ && ++compositorGrabs_ % kCompositorGrabsBetweenWindowLooks != 0) {
    QImage fromCompositor = compositor_->Grab(physicalRect);
    readingCompositor_ = !compositor_->DesktopUnreadable();
    return fromCompositor;
  }
  QImage fromWindow = window_->Grab(physicalRect);
  if (!window_->WindowMissing()) {
    readingCompositor_ = false;
    return fromWindow;
  }
  QImage fromCompositor = compositor_->Grab(physicalRect);
  const bool readable = !compositor_->DesktopUnreadable();
  if (readable && !readingCompositor_) compositorGrabs_ = 0;
  readingCompositor_ = readable;
  return readable ? fromCompositor : fromWindow;
}

bool WindowOrCompositorSource::WindowMissing() const {
  return window_->WindowMissing() && !readingCompositor_;
}

QString WindowOrCompositorSource::WindowTitle() const {
  return readingCompositor_ ? QString() : window_->WindowTitle();
}
