/*
 * Checks the pure helpers behind X11 global shortcuts, with no X connection. Qt modifiers map to
 * an X modifier mask: Control to CONTROL, Alt to MOD_1, Meta to MOD_4 and Shift to SHIFT. That
 * mask expands into the four masks a grab needs, and Qt keys map to keysyms.
 */
#include "platform/global_shortcuts_x11.h"

#include <X11/keysym.h>
#include <xcb/xproto.h>
#include <gtest/gtest.h>

namespace {

// X matches a grab's modifiers exactly: each shortcut is grabbed with and without either lock.
TEST(GlobalShortcutsX11, EachShortcutIsGrabbedWithEveryCombinationOfTheLocks) {
  // The expected masks treat Mod2 as Num Lock.
  constexpr std::uint16_t kLock = XCB_MOD_MASK_LOCK, kNumLock = XCB_MOD_MASK_2;
  const struct {
    Qt::KeyboardModifiers modifiers;
    std::uint16_t mask;
  } cases[] = {
      {Qt::ControlModifier | Qt::AltModifier, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1},
      {Qt::ShiftModifier, XCB_MOD_MASK_SHIFT},
      {Qt::MetaModifier | Qt::ControlModifier, XCB_MOD_MASK_4 | XCB_MOD_MASK_CONTROL},
      // The keypad is no modifier of a grab.
      {Qt::AltModifier | Qt::KeypadModifier, XCB_MOD_MASK_1},
  };
  for (const auto& [modifiers, mask] : cases) {
    EXPECT_EQ(XModifierMask(modifiers), mask);
    // KeyGrabMasks must return the bare mask first, then with Caps Lock, with Num Lock, and with
    // both.
    const std::array<std::uint16_t, 4> expected = {
        mask, static_cast<std::uint16_t>(mask | kLock), static_cast<std::uint16_t>(mask | kNumLock),
        static_cast<std::uint16_t>(mask | kLock | kNumLock)};
    EXPECT_EQ(KeyGrabMasks(modifiers), expected) << mask;
  }
}

TEST(GlobalShortcutsX11, QtKeysHaveTheirKeysyms) {
  const struct {
    Qt::Key key;
    std::uint32_t keysym;
  } cases[] = {
      {Qt::Key_T, XK_t},          {Qt::Key_N, XK_n},       {Qt::Key_5, XK_5},
      {Qt::Key_Space, XK_space},  {Qt::Key_F12, XK_F12},   {Qt::Key_PageDown, XK_Page_Down},
      {Qt::Key_Escape, XK_Escape}, {Qt::Key_VolumeUp, 0},
  };
  // A key with no keysym, such as Key_VolumeUp, maps to 0.
  for (const auto& [key, keysym] : cases) EXPECT_EQ(KeysymOf(key), keysym) << key;
}

}  // namespace
