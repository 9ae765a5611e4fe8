#pragma once

#include <QTest>

#include "capture/capture_cycle.h"
#include "support/deadline.h"

// Whether the cycle came to rest, idle with no recognition job left, before the deadline.
inline bool CycleComesToRest(const CaptureCycle& cycle) {
  return QTest::qWaitFor(
      [&] { return cycle.state() == CaptureCycle::State::Idle && !cycle.ocrRunning(); },
      kDeadlineMs);
}
