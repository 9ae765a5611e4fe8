/*
 * Makes keyboard shortcuts work whichever window has the focus, by passive key grabs on the X root
 * window of Qt's own xcb connection. Take turns a Qt key into a keysym, finds the keycodes that
 * carry it and grabs each one under four modifier masks: the plain one, and with CapsLock, NumLock
 * or both added. If the server refuses any of those grabs, all of them are released again. The
 * grabs that are kept go into one list. The native event filter reads that list to turn a
 * root-window key press into the pressed signal with the shortcut's id, and the destructor reads
 * it to ungrab them all.
 */
#include "platform/global_shortcuts_x11.h"

#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <vector>

#include "platform/global_shortcuts.h"
#include "platform/qt_xcb.h"

namespace {

// Both lock modifiers together, used for the fourth grab variant that covers CapsLock and NumLock
// on at once.
constexpr std::uint16_t kLocks = XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2;
// Only these bits of a press's state are compared, so lock bits and pointer-button bits never stop
// a match.
constexpr std::uint16_t kShortcutModifiers =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

// The keycodes whose keyboard-map entries hold `keysym` (a key may sit on several).
std::vector<xcb_keycode_t> KeycodesOf(xcb_connection_t* connection, std::uint32_t keysym) {
  const xcb_setup_t* setup = xcb_get_setup(connection);
  // The size of the server's keycode range; for example, min 8 and max 255 give 248 keycodes, all
  // fetched in one request.
  const int count = setup->max_keycode - setup->min_keycode + 1;
  XcbReply<xcb_get_keyboard_mapping_reply_t> map(xcb_get_keyboard_mapping_reply(
      connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr));
  std::vector<xcb_keycode_t> keycodes;
  // With no reply the list stays empty, and Take then reports kNoSuchKey.
  if (!map) return keycodes;
  const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(map.get());
  // The reply is a flat table of count rows by perKeycode columns; with 7 per keycode, keycode
  // offset 2 and column 1 sit at index 15.
  const int perKeycode = map->keysyms_per_keycode;
  for (int code = 0; code < count; ++code) {
    for (int column = 0; column < perKeycode; ++column) {
      if (keysyms[code * perKeycode + column] == keysym) {
        keycodes.push_back(static_cast<xcb_keycode_t>(setup->min_keycode + code));
        // A keysym found in several columns of one key, such as at two shift levels, still yields
        // that keycode once.
        break;
      }
    }
  }
  return keycodes;
}

// Passive grabs on the root window: the server hands the grabbed presses to this program
// whichever window has the focus, and Qt's xcb platform shows them to native event filters.
class X11GlobalShortcuts : public GlobalShortcuts, public QAbstractNativeEventFilter {
 public:
  // The filter is installed right away, so presses for grabs taken later are seen without any
  // further setup.
  explicit X11GlobalShortcuts(xcb_connection_t* connection)
      : connection_(connection), root_(XcbRootWindow(connection)) {
    QCoreApplication::instance()->installNativeEventFilter(this);
  }

  ~X11GlobalShortcuts() override {
    // The filter goes first, so no press is matched while the grabs are being released.
    QCoreApplication::instance()->removeNativeEventFilter(this);
    for (const Taken& taken : taken_) Release(taken);
    // Ungrab requests are only queued by xcb, and the flush sends them before the object is gone.
    xcb_flush(connection_);
  }

  // Issues keycodes times four grab requests; for example, two keycodes give eight.
  Grab Take(int id, const ShortcutKey& key, const QString&) override {
    const std::uint32_t keysym = KeysymOf(key.key);
    const std::vector<xcb_keycode_t> keycodes =
        keysym == 0 ? std::vector<xcb_keycode_t>{} : KeycodesOf(connection_, keysym);
    if (keycodes.empty()) return Grab::kNoSuchKey;
    // All requests first, then their answers: one round trip.
    std::vector<xcb_void_cookie_t> cookies;
    for (const xcb_keycode_t keycode : keycodes) {
      for (const std::uint16_t variant : KeyGrabMasks(key.modifiers)) {
        // Owner events is on, and both grab modes are asynchronous, so neither the keyboard nor
        // the pointer freezes while the grab is active.
        cookies.push_back(xcb_grab_key_checked(connection_, 1, root_, variant, keycode,
                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
      }
    }
    bool refused = false;
    // Every cookie is checked, even after a refusal, so each request's error is collected and
    // freed.
    for (const xcb_void_cookie_t cookie : cookies) {
      // BadAccess: another client grabbed the same key and modifiers first.
      XcbReply<xcb_generic_error_t> error(xcb_request_check(connection_, cookie));
      refused = refused || error != nullptr;
    }
    std::vector<Taken> taken;
    // The Qt modifiers are stored, not the masks, so Release and the filter can both derive their
    // masks from them.
    for (const xcb_keycode_t keycode : keycodes) taken.push_back({id, keycode, key.modifiers});
    if (refused) {
      // Ungrabbing a variant another program holds leaves that program's grab alone.
      for (const Taken& half : taken) Release(half);
      xcb_flush(connection_);
      return Grab::kHeldByAnotherProgram;
    }
    // Records are kept only when every variant of every keycode was granted.
    taken_.insert(taken_.end(), taken.begin(), taken.end());
    return Grab::kGrabbed;
  }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    // Qt's xcb platform names its native events this way; events of any other kind are passed on.
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The high bit marks an event sent by another client, so it is masked off before the type is
    // compared.
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS) return false;
    const auto* press = static_cast<const xcb_key_press_event_t*>(message);
    // Grabs are made on the root window, so only presses reported for it can be one of these
    // shortcuts.
    if (press->event != root_) return false;
    const std::uint16_t mask = press->state & kShortcutModifiers;
    for (const Taken& taken : taken_) {
      // For Ctrl+Shift pressed with NumLock on, the state is Shift|Control|Mod2, which masks to
      // Shift|Control, the same as XModifierMask(Ctrl|Shift). The first matching record wins, and
      // returning true stops Qt from handling the press any further.
      if (taken.keycode == press->detail && XModifierMask(taken.modifiers) == mask) {
        emit pressed(taken.id);
        return true;
      }
    }
    return false;
  }

 private:
  // One grabbed keycode of one shortcut; a shortcut whose keysym sits on several keys has one
  // record per key.
  struct Taken {
    int id;
    xcb_keycode_t keycode;
    Qt::KeyboardModifiers modifiers;
  };

  // Removes all four masked grabs; the requests are sent at the caller's next flush.
  void Release(const Taken& taken) {
    for (const std::uint16_t variant : KeyGrabMasks(taken.modifiers)) {
      xcb_ungrab_key(connection_, taken.keycode, root_, variant);
    }
  }

  xcb_connection_t* connection_;
  xcb_window_t root_;
  std::vector<Taken> taken_;
};

}  // namespace

// For example, Ctrl+Alt gives Control|Mod1; Qt modifiers outside these four add nothing to the
// mask.
std::uint16_t XModifierMask(Qt::KeyboardModifiers modifiers) {
  std::uint16_t mask = 0;
  if (modifiers & Qt::ShiftModifier) mask |= XCB_MOD_MASK_SHIFT;
  if (modifiers & Qt::ControlModifier) mask |= XCB_MOD_MASK_CONTROL;
  if (modifiers & Qt::AltModifier) mask |= XCB_MOD_MASK_1;
  if (modifiers & Qt::MetaModifier) mask |= XCB_MOD_MASK_4;
  return mask;
}

// For example, Ctrl gives Control, Control|Lock, Control|Mod2 and Control|Lock|Mod2.
std::array<std::uint16_t, 4> KeyGrabMasks(Qt::KeyboardModifiers modifiers) {
  const std::uint16_t mask = XModifierMask(modifiers);
  return {mask, static_cast<std::uint16_t>(mask | XCB_MOD_MASK_LOCK),
          static_cast<std::uint16_t>(mask | XCB_MOD_MASK_2),
          static_cast<std::uint16_t>(mask | kLocks)};
}

std::uint32_t KeysymOf(Qt::Key key) {
  // Letters are mapped by their lower-case keysym; the keys of Latin-1 have their code as keysym.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return XK_a + (key - Qt::Key_A);
  if (key >= Qt::Key_Space && key <= Qt::Key_ydiaeresis) return static_cast<std::uint32_t>(key);
  // Both ranges run in order, so for example F5 maps to XK_F1 + 4.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F35) return XK_F1 + (key - Qt::Key_F1);
  // Keys outside the ranges above; Enter maps to the keypad's Enter keysym, and Return to the main
  // Return key.
  static constexpr std::pair<Qt::Key, std::uint32_t> kSpecialKeys[] = {
      {Qt::Key_Escape, XK_Escape},
      {Qt::Key_Tab, XK_Tab},
      {Qt::Key_Backspace, XK_BackSpace},
      {Qt::Key_Return, XK_Return},
      {Qt::Key_Enter, XK_KP_Enter},
      {Qt::Key_Insert, XK_Insert},
      {Qt::Key_Delete, XK_Delete},
      {Qt::Key_Pause, XK_Pause},
      {Qt::Key_Print, XK_Print},
      {Qt::Key_Home, XK_Home},
      {Qt::Key_End, XK_End},
      {Qt::Key_Left, XK_Left},
      {Qt::Key_Up, XK_Up},
      {Qt::Key_Right, XK_Right},
      {Qt::Key_Down, XK_Down},
      {Qt::Key_PageUp, XK_Page_Up},
      {Qt::Key_PageDown, XK_Page_Down},
  };
  for (const auto& [qtKey, keysym] : kSpecialKeys) {
    if (qtKey == key) return keysym;
  }
  // No keysym: Take reports kNoSuchKey without sending any request.
  return 0;
}

std::unique_ptr<GlobalShortcuts> OpenX11GlobalShortcuts() {
  xcb_connection_t* connection = QtXcbConnection();
  // Without an xcb connection, no shortcut object is made.
  if (connection == nullptr) return nullptr;
  return std::make_unique<X11GlobalShortcuts>(connection);
}
