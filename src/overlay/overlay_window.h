#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

// The borderless, always-on-top window the translation is read in. Its content is always one
// whole picture; transparent pixels of that picture let the mouse through to the game.
class OverlayWindow : public QWidget {
  Q_OBJECT

 public:
  OverlayWindow();

  // Shows the whole picture. With perPixelAlpha the picture's alpha is used and clicks pass
  // through every pixel whose alpha is 0; without it the picture is shown opaque. The window
  // takes the picture's size; its position is unchanged.
  void ShowLayeredImage(const QImage& image, bool perPixelAlpha);
  const QImage& shownImage() const { return image_; }
  // Sets the client size in physical pixels, as the pictures are made.
  void ResizePhysical(const QSize& size);

  // Moves the window with the mouse as if it were dragged by a title bar; call it while the left
  // button is held down.
  void StartSystemMove();

 signals:
  void leftButtonPressed();
  // The user let go of the overlay after dragging it.
  void dropped();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QImage image_;
  // Used only where the window system cannot move the window itself.
  bool manualDrag_ = false;
  QPoint dragOffset_;
  QPoint pressGlobalPos_;
};
