/*
 * Shows the demo game in a frameless, cursorless window that repaints about 15 times a second.
 * Each paint draws the scene from the time elapsed since construction together with the current
 * caption and subtitle. A single-shot step timer walks through the script, restarting with each
 * step's own duration and wrapping after the last step. ShowSubtitle can also be called directly,
 * without a script, to set the subtitle alone.
 */
#include "demo_game_window.h"

#include <QKeyEvent>
#include <QPainter>

#include "demo_scene.h"

namespace {

// The scene drifts slowly; 15 frames a second look smooth enough and cost little.
constexpr int kFrameMs = 66;

}  // namespace

DemoGameWindow::DemoGameWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("demoGameWindow"));
  setWindowTitle(QStringLiteral("Varnolet demo game"));
  // The scene fills every pixel with its sky, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::BlankCursor);
  clock_.start();
  frameTimer_.setInterval(kFrameMs);
  connect(&frameTimer_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
  frameTimer_.start();
  stepTimer_.setSingleShot(true);
  // Step 0 is shown by PlayScript; each timeout then moves on to the following step.
  connect(&stepTimer_, &QTimer::timeout, this, [this] { ShowStep(step_ + 1); });
}

void DemoGameWindow::PlayScript(std::vector<ScriptEntry> script) {
  script_ = std::move(script);
  if (!script_.empty()) ShowStep(0);
}

void DemoGameWindow::ShowSubtitle(const QStringList& lines) {
  subtitle_ = lines;
  update();
}

void DemoGameWindow::ShowStep(size_t index) {
  // The modulo wraps back to step 0 after the last step; it needs a non-empty script, which
  // PlayScript checks before its first call.
  step_ = index % script_.size();
  const ScriptEntry& entry = script_[step_];
  caption_ = entry.caption;
  ShowSubtitle(entry.lines);
  stepTimer_.start(entry.durationMs);
}

void DemoGameWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The layout is in physical pixels, like the capture configurations.
  const qreal ratio = devicePixelRatioF();
  // Drawing is scaled down by the device ratio so the scene is laid out in physical pixels: a
  // 960x540 widget at ratio 2 is painted as a 1920x1080 scene.
  painter.scale(1 / ratio, 1 / ratio);
  PaintDemoScene(painter, size() * ratio, clock_.elapsed(), caption_, subtitle_);
}

void DemoGameWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}
