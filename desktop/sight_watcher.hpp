// Tracking by walking: after each frame, the locations the phone has come to see or stopped
// seeing, as `track found|lost PATH` lines. Only changes of what the phone sees make a line, so
// a location found or lost by hand stays so until the phone's own view of it changes.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/ref.hpp"
#include "xr/ar_location.hpp"

namespace engine {
class World;
}

namespace desktop {

class SightWatcher {
 public:
  /// The lines for this frame; none outside an on-site scene with a walking camera.
  std::vector<std::string> frame(const engine::World& world);

  /// True when the phone saw `location` at the last frame.
  bool sees(const xr::ARLocation& location) const;

 private:
  std::vector<std::pair<engine::Ref<xr::ARLocation>, bool>> seen_;
};

}  // namespace desktop
