#include "platform/paced_copier.h"

using SteadyTime = std::chrono::steady_clock;

PacedCopier::PacedCopier(Copy copy, Duration pace, Duration rest)
    : copy_(std::move(copy)), pace_(pace), rest_(rest), thread_([this] { Run(); }) {}

PacedCopier::~PacedCopier() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

QImage PacedCopier::Latest(const QRect& rect) {
  const std::lock_guard lock(mutex_);
  const SteadyTime::time_point now = SteadyTime::now();
  const bool resting = wanted_.isEmpty() || now - askedAt_ > rest_;
  // A copy from before a rest may be long out of date.
  if (resting) copied_ = QRect();
  if (resting || rect != wanted_) wake_.notify_one();
  wanted_ = rect;
  askedAt_ = now;
  return copied_ == rect ? latest_ : QImage();
}

bool PacedCopier::Pending() const {
  const std::lock_guard lock(mutex_);
  return copied_ != wanted_;
}

void PacedCopier::Run() {
  std::unique_lock lock(mutex_);
  SteadyTime::time_point lastStart;
  while (!stopping_) {
    const SteadyTime::time_point now = SteadyTime::now();
    if (wanted_.isEmpty() || now - askedAt_ > rest_) {
      wake_.wait(lock);
      continue;
    }
    // A rectangle not copied yet is copied at once; the one copied before waits for its pace.
    if (wanted_ == copied_ && now < lastStart + pace_) {
      wake_.wait_until(lock, lastStart + pace_);
      continue;
    }
    const QRect rect = wanted_;
    lastStart = now;
    lock.unlock();
    QImage image = copy_(rect);
    lock.lock();
    copied_ = rect;
    latest_ = std::move(image);
  }
}
