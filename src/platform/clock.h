#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

// Monotonic milliseconds; a seam so that the capture timing can be driven by hand in tests.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual qint64 NowMs() const = 0;
};

class SteadyClock : public Clock {
 public:
  SteadyClock() { timer_.start(); }
  qint64 NowMs() const override { return timer_.elapsed(); }

 private:
  QElapsedTimer timer_;
};
