#pragma once

#include <QtGlobal>
#include <functional>

#include "support/deadline.h"

// Waits until the process's main thread sleeps with its processor time unchanged over a few
// polls in a row: it has handled the input sent to it so far. False at the deadline.
bool WaitUntilIdle(qint64 pid, int timeoutMs = kDeadlineMs);

// Waits until `measure` gives the same value several times in a row (a picture still being
// painted has settled); that value, or the last one at the deadline.
int WaitUntilSteady(const std::function<int()>& measure, int timeoutMs = kDeadlineMs);
