#pragma once

#include <QRect>
#include <vector>

// One monitor in physical pixels of the virtual screen (the primary's top-left is 0, 0).
struct Monitor {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// Seam over the platform's screens: the primary monitor comes first.
class MonitorList {
 public:
  virtual ~MonitorList() = default;
  virtual std::vector<Monitor> Monitors() const = 0;
};

// Physical geometry of a screen from Qt's device-independent geometry and its pixel ratio.
Monitor PhysicalMonitor(const QRect& logicalGeometry, double devicePixelRatio);

// The screens Qt knows, primary first, others in Qt's order. When there is none, one entry of
// the primary screen's size at 0, 0 (or 0 x 0 without any screen at all).
class QtMonitorList : public MonitorList {
 public:
  std::vector<Monitor> Monitors() const override;
};

class FixedMonitorList : public MonitorList {
 public:
  explicit FixedMonitorList(std::vector<Monitor> monitors) : monitors_(std::move(monitors)) {}
  std::vector<Monitor> Monitors() const override { return monitors_; }

 private:
  std::vector<Monitor> monitors_;
};
