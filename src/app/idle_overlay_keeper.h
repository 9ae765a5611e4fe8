#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <functional>

class OverlayWindow;

// While nothing is translated, the overlay shows the idle picture; it must not stand over the
// program's own windows, whose controls the user needs next. The keeper moves it to the nearest
// free place whenever one of them is shown, hidden, moved or resized (hiding it where there is
// none), and puts it back at its own place when translation starts. It keeps clear of the capture
// band too: a scan copies the screen there.
class IdleOverlayKeeper : public QObject {
  Q_OBJECT

 public:
  IdleOverlayKeeper(OverlayWindow& overlay, std::function<QRect()> band);

  // The overlay's own place, in the toolkit's coordinates: the configuration's, or where the user
  // dropped it.
  void SetPlace(const QPoint& place);
  void SetIdle(bool idle);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Arrange();

  OverlayWindow& overlay_;
  std::function<QRect()> band_;
  QPoint place_;
  bool idle_ = false;
  bool hiddenHere_ = false;
  bool arrangeQueued_ = false;
};
