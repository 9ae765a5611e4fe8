/*
 * Checks that ChooseCapture maps the capture setting, trimmed and read without regard to case, to
 * a CaptureKind, and calls the screen probe only for auto. Auto gives Screen when the probe reads
 * the screen and WindowOrCompositor otherwise; an empty or unknown value such as "desktop" counts
 * as auto.
 */
#include "platform/capture_choice.h"

#include <gtest/gtest.h>

namespace {

TEST(CaptureChoice, TheSettingNamesTheCaptureAndAutoTriesTheScreen) {
  const struct {
    const char* setting;
    bool screenReadable;
    CaptureKind chosen;
    bool screenTried;
  } cases[] = {
      {"screen", false, CaptureKind::Screen, false},
      {"window", true, CaptureKind::Window, false},
      {" Window ", true, CaptureKind::Window, false},
      {"auto", true, CaptureKind::Screen, true},
      {"auto", false, CaptureKind::WindowOrCompositor, true},
      {"Compositor", true, CaptureKind::Compositor, false},
      {"portal", false, CaptureKind::Portal, false},
      // An unknown value reads as the default, auto.
      {"", false, CaptureKind::WindowOrCompositor, true},
      {"desktop", true, CaptureKind::Screen, true},
  };
  for (const auto& c : cases) {
    bool tried = false;
    // The probe lambda records whether it was called, so the test sees the choice and whether the
    // screen was tried.
    const CaptureKind chosen = ChooseCapture(c.setting, [&] {
      tried = true;
      return c.screenReadable;
    });
    EXPECT_EQ(chosen, c.chosen) << c.setting << " " << c.screenReadable;
    EXPECT_EQ(tried, c.screenTried) << c.setting;
  }
}

}  // namespace
