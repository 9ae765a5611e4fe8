#include "platform/compositor_source.h"

#include "platform/screencast_band.h"

namespace {

// A desktop whose compositor refused the copy is asked again about every 3 s of change checks,
// not at each one: finding out costs round trips to the compositor.
constexpr int kGrabsBetweenLooks = 90;

}  // namespace

CompositorScreenSource::CompositorScreenSource(CompositorOpener open) : open_(std::move(open)) {}

CompositorScreenSource::~CompositorScreenSource() = default;

QImage CompositorScreenSource::Grab(const QRect& physicalRect) {
  if (!capture_ && (grabsSinceLastLook_++ % kGrabsBetweenLooks) == 0) capture_ = open_();
  QImage copy = capture_ ? capture_->Grab(physicalRect) : QImage();
  unreadable_ = copy.isNull();
  if (unreadable_) return BlackImage(physicalRect.size());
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
  QImage fromWindow = window_->Grab(physicalRect);
  if (!window_->WindowMissing()) {
    readingCompositor_ = false;
    return fromWindow;
  }
  QImage fromCompositor = compositor_->Grab(physicalRect);
  readingCompositor_ = !compositor_->DesktopUnreadable();
  return readingCompositor_ ? fromCompositor : fromWindow;
}

bool WindowOrCompositorSource::WindowMissing() const {
  return window_->WindowMissing() && !readingCompositor_;
}

QString WindowOrCompositorSource::WindowTitle() const {
  return readingCompositor_ ? QString() : window_->WindowTitle();
}
