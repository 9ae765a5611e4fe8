#pragma once

// How long a test waits for something that must happen: long, because a loaded machine or a
// sanitizer build makes everything many times slower. A passing test never waits it out; only a
// failing one does.
inline constexpr int kDeadlineMs = 120000;
