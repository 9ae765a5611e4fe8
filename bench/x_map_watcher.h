#pragma once

#include <QSize>
#include <QString>
#include <QtGlobal>
#include <chrono>
#include <optional>

struct xcb_connection_t;

// Watches an X display for top-level windows being mapped, so the moment a window becomes visible
// is seen as it happens rather than by polling.
class XMapWatcher {
 public:
  explicit XMapWatcher(const QString& display);
  ~XMapWatcher();
  XMapWatcher(const XMapWatcher&) = delete;
  XMapWatcher& operator=(const XMapWatcher&) = delete;

  bool connected() const { return connection_ != nullptr; }
  // Forgets the events seen so far.
  void Drain();
  // The moment a window of process `pid` with client size `size` was mapped; nothing when none
  // was mapped before the deadline. `seen` collects the sizes of the other windows mapped.
  std::optional<std::chrono::steady_clock::time_point> WaitForWindow(
      qint64 pid, const QSize& size, std::chrono::steady_clock::time_point deadline, QString* seen);

 private:
  qint64 WindowPid(unsigned window);
  std::optional<QSize> WindowSize(unsigned window);

  xcb_connection_t* connection_ = nullptr;
  unsigned pidAtom_ = 0;
};
