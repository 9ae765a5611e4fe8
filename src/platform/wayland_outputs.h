#pragma once

#include <QRect>
#include <cstdint>
#include <memory>
#include <vector>

struct wl_output;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;

// The compositor's outputs and where each lies in the desktop's logical layout, as its
// xdg-output objects tell; kept up to date as outputs come, go and move.
class WaylandOutputs {
 public:
  WaylandOutputs() = default;
  ~WaylandOutputs();
  WaylandOutputs(const WaylandOutputs&) = delete;
  WaylandOutputs& operator=(const WaylandOutputs&) = delete;

  // Takes the objects bound from the registry (global `name`).
  void Add(uint32_t name, wl_output* output);
  void SetManager(zxdg_output_manager_v1* manager);
  // The registry's global `name` is gone; false when it was no output.
  bool Remove(uint32_t name);

  bool HasManager() const { return manager_ != nullptr; }
  // Each output's logical rectangle, empty until the compositor told it.
  std::vector<QRect> Places() const;
  wl_output* Output(int index) const { return outputs_[index]->output; }

 private:
  struct Entry {
    ~Entry();
    uint32_t name = 0;
    wl_output* output = nullptr;
    zxdg_output_v1* xdgOutput = nullptr;
    QRect place;
  };
  void Describe(Entry& entry);

  zxdg_output_manager_v1* manager_ = nullptr;
  std::vector<std::unique_ptr<Entry>> outputs_;
};
