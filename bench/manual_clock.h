#pragma once

#include "platform/clock.h"

// A clock the benchmark moves by hand, so that every cycle is due at once.
class ManualClock : public Clock {
 public:
  qint64 NowMs() const override { return now_; }
  void Advance(qint64 ms) { now_ += ms; }

 private:
  qint64 now_ = 0;
};
