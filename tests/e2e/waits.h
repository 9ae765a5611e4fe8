#pragma once

#include <QtGlobal>
#include <functional>

// How long an end-to-end test waits for something that must happen: long, because a loaded
// machine or a sanitizer build makes everything many times slower. A passing test never waits
// it out; only a failing one does.
inline constexpr int kDeadlineMs = 120000;

// Waits until the process's main thread sleeps with its processor time unchanged over a few
// polls in a row: it has handled the input sent to it so far. False at the deadline.
bool WaitUntilIdle(qint64 pid, int timeoutMs = kDeadlineMs);

// Waits until `measure` gives the same value several times in a row (a picture still being
// painted has settled); that value, or the last one at the deadline.
int WaitUntilSteady(const std::function<int()>& measure, int timeoutMs = kDeadlineMs);
