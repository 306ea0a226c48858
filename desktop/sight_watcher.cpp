/*
 * Compares what the phone sees now with what it saw at the last frame, kept in `seen_`, and turns
 * each difference into a scenario line.
 */
#include "desktop/sight_watcher.hpp"

#include <algorithm>

#include "desktop/scenario_words.hpp"
#include "desktop/site_phone.hpp"
#include "desktop/walking_sight.hpp"
#include "engine/core/scene_object.hpp"
#include "xr/walking_camera.hpp"

namespace desktop {

bool SightWatcher::sees(const xr::ARLocation& location) const {
  // A location not met by frame() yet counts as unseen.
  for (const auto& [ref, seen] : seen_)
    if (ref.get() == &location) return seen;
  return false;
}

std::vector<std::string> SightWatcher::frame(const engine::World& world) {
  // Locations of a scene that has gone read empty and are forgotten.
  std::erase_if(seen_, [](const auto& entry) { return entry.first.empty(); });
  std::vector<std::string> out;
  const xr::WalkingCamera* phone = site_phone(world);
  if (!phone) return out;
  for (xr::ARLocation* location : site_locations(world)) {
    auto it = std::find_if(seen_.begin(), seen_.end(),
                           [&](const auto& entry) { return entry.first.get() == location; });
    if (it == seen_.end()) {
      // New locations start as unseen, so one already in sight gives a "found" line at once and
      // one out of sight gives none.
      seen_.emplace_back(engine::Ref<xr::ARLocation>(location), false);
      it = seen_.end() - 1;
    }
    // in_sight() is also given the previous answer.
    const bool now = in_sight(phone->transform(), *location, it->second);
    if (it->second == now) continue;
    it->second = now;
    out.push_back(std::string("track ") + (now ? "found " : "lost ") +
                  scenario_word(location->object().path()));
  }
  return out;
}

}  // namespace desktop
