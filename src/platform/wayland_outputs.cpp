/*
 * Tracks wl_output objects from the registry. Once an xdg-output manager is known, it asks each
 * output for an xdg output whose position and size events fill in the entry's rectangle. Outputs
 * and manager may come in either order: Add describes an output at once when the manager is there,
 * and SetManager describes those added before. Entries are held by pointer, so the rectangle
 * address given to the listener stays valid as the list grows, and removing an entry destroys its
 * protocol objects.
 */
#include "platform/wayland_outputs.h"

#include <wayland-client.h>

#include <algorithm>

#include "xdg-output-unstable-v1-client-protocol.h"

namespace {

// The place arrives in two events; each is taken as it comes.
const zxdg_output_v1_listener kXdgOutputListener = {
    .logical_position = [](void* data, zxdg_output_v1*, int32_t x,
                           int32_t y) { static_cast<QRect*>(data)->moveTo(x, y); },
    .logical_size =
        [](void* data, zxdg_output_v1*, int32_t width, int32_t height) {
          static_cast<QRect*>(data)->setSize(QSize(width, height));
        },
    .done = [](void*, zxdg_output_v1*) {},
    .name = [](void*, zxdg_output_v1*, const char*) {},
    .description = [](void*, zxdg_output_v1*, const char*) {},
};

}  // namespace

WaylandOutputs::Entry::~Entry() {
  if (xdgOutput != nullptr) zxdg_output_v1_destroy(xdgOutput);
  // The xdg output is destroyed before the wl_output it describes.
  wl_output_destroy(output);
}

WaylandOutputs::~WaylandOutputs() {
  // Entries go first, so each xdg output is destroyed before the manager that made it.
  outputs_.clear();
  if (manager_ != nullptr) zxdg_output_manager_v1_destroy(manager_);
}

void WaylandOutputs::Add(uint32_t name, wl_output* output) {
  auto entry = std::make_unique<Entry>();
  entry->name = name;
  entry->output = output;
  Describe(*entry);
  outputs_.push_back(std::move(entry));
}

void WaylandOutputs::SetManager(zxdg_output_manager_v1* manager) {
  manager_ = manager;
  for (const auto& entry : outputs_) Describe(*entry);
}

bool WaylandOutputs::Remove(uint32_t name) {
  const auto gone = std::find_if(outputs_.begin(), outputs_.end(),
                                 [name](const auto& entry) { return entry->name == name; });
  if (gone == outputs_.end()) return false;
  outputs_.erase(gone);
  return true;
}

std::vector<QRect> WaylandOutputs::Places() const {
  std::vector<QRect> places;
  for (const auto& entry : outputs_) places.push_back(entry->place);
  return places;
}

void WaylandOutputs::Describe(Entry& entry) {
  // An entry already described is skipped, so a later SetManager makes no second xdg output for
  // it.
  if (manager_ == nullptr || entry.xdgOutput != nullptr) return;
  entry.xdgOutput = zxdg_output_manager_v1_get_xdg_output(manager_, entry.output);
  zxdg_output_v1_add_listener(entry.xdgOutput, &kXdgOutputListener, &entry.place);
}
