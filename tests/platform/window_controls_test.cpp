#include "platform/window_controls.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QPushButton>
#include <QWidget>

namespace {

// A language file may give a button a caption longer than the button was made for.
TEST(WindowControlsTest, ALongCaptionGetsASmallerFontUntilItFitsAShortOneKeepsItsFont) {
  QWidget window;
  UseDialogFont(&window);
  const struct {
    const char* caption;
    bool shrinks;
  } cases[] = {
      {"OK", false},
      {"Delete the line and everything below it", true},
  };
  for (const auto& c : cases) {
    QPushButton* button = AddButton(&window, "button", c.caption, QRect(0, 0, 80, 25));
    EXPECT_EQ(QFontInfo(button->font()).pixelSize() < QFontInfo(window.font()).pixelSize(),
              c.shrinks)
        << c.caption;
    if (c.shrinks) {
      // As small as it may get; a caption even longer is cut off rather than unreadable.
      EXPECT_GE(QFontInfo(button->font()).pixelSize(), 8) << c.caption;
    } else {
      EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), CaptionRoom(button));
    }
  }
  QPushButton* fitting = AddButton(&window, "button", "Delete this line", QRect(0, 0, 80, 25));
  EXPECT_LE(fitting->fontMetrics().horizontalAdvance(fitting->text()), CaptionRoom(fitting));
  EXPECT_LT(QFontInfo(fitting->font()).pixelSize(), QFontInfo(window.font()).pixelSize());
}

}  // namespace
