/*
 * Offers no global shortcuts on this platform: MakeGlobalShortcuts returns null.
 */
#include "platform/global_shortcuts.h"

std::unique_ptr<GlobalShortcuts> MakeGlobalShortcuts() { return nullptr; }
