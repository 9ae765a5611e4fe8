#pragma once

#include <Qt>
#include <memory>
#include <array>
#include <cstdint>

// The X modifier mask of Qt's modifiers: Alt is Mod1 and Meta (the Super key) Mod4, as every
// common keyboard map has them.
std::uint16_t XModifierMask(Qt::KeyboardModifiers modifiers);
// The masks one shortcut is grabbed with: the plain one and with CapsLock (Lock), NumLock (Mod2)
// and both added, since X matches a grab's modifiers exactly and the locks count as modifiers.
std::array<std::uint16_t, 4> KeyGrabMasks(Qt::KeyboardModifiers modifiers);
// The X keysym of a Qt key; 0 when there is none.
std::uint32_t KeysymOf(Qt::Key key);

class GlobalShortcuts;
// Passive grabs on the root window of Qt's X connection; null when the program is not on X.
std::unique_ptr<GlobalShortcuts> OpenX11GlobalShortcuts();
