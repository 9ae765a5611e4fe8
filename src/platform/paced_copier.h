#pragma once

#include <QImage>
#include <QRect>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Copies of the screen made on a thread of their own, for a caller that asks many times a second
// and cannot wait for a copy that takes tens of milliseconds. The caller gets at once the newest
// copy finished of the rectangle it asks for; meanwhile the thread keeps copying the rectangle
// asked last, starting at most one copy per `pace`, and rests once nobody has asked for `rest`.
class PacedCopier {
 public:
  using Copy = std::function<QImage(const QRect&)>;
  using Duration = std::chrono::steady_clock::duration;

  PacedCopier(Copy copy, Duration pace, Duration rest);
  ~PacedCopier();
  PacedCopier(const PacedCopier&) = delete;
  PacedCopier& operator=(const PacedCopier&) = delete;

  // The newest copy of `rect` finished so far; null while the first one is being made, or when the
  // last one failed.
  QImage Latest(const QRect& rect);
  // Whether the first copy of the rectangle asked last is still being made.
  bool Pending() const;

 private:
  void Run();

  const Copy copy_;
  const Duration pace_;
  const Duration rest_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  QRect wanted_;
  std::chrono::steady_clock::time_point askedAt_;
  QRect copied_;
  QImage latest_;
  bool stopping_ = false;
  std::thread thread_;
};
