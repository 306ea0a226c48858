// What the phone sees: the tracking service asks a sight source, each frame and for each AR
// location it holds an anchor for, whether the location is in sight and where it stands. The
// service keeps its contract (found, lost, start, stop, notifications) whatever the source:
// the script (the simulator's scenarios, and the desktop window, which writes what its walking
// camera sees as script lines), or the geographic localiser on the phone.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/math.hpp"

namespace engine {
class Log;
class Scene;
class SceneObject;
}  // namespace engine

namespace xr {

class ARLocation;

/// A place in the world: where a found location is anchored.
struct Pose {
  engine::Vec3 position{0.0f};
  engine::Quat rotation = engine::identity_rotation();
};

/// What a source says about one location this frame.
struct Sight {
  bool in_sight = false;
  /// Repeated tracking = true reports per second of real time while it stays tracked; 0: none.
  float reports_per_second = 0.0f;
  /// Where the location stands while in sight; none: where it was authored.
  std::optional<Pose> anchor;
};

/// What a tracking service tells its source at the start of its update.
struct SightFrame {
  const engine::Scene& scene;
  const engine::SceneObject& service_object;  // the AR session's origin
  engine::Log& log;
  std::uint64_t frame = 0;
  double real_time = 0.0;        // seconds since the world started
  double real_frame_time = 0.0;  // seconds since the previous frame
};

class SightSource {
 public:
  virtual ~SightSource() = default;
  /// Called by each tracking service at the start of its update, before it asks about its
  /// locations; a service may call it more than once in a frame (two services in a scene).
  virtual void begin(const SightFrame& frame) { (void)frame; }
  /// What the phone sees of `location` now. `tracked`: the service tracks it already, so a
  /// source can keep a location longer than it takes to find it.
  virtual Sight look(const ARLocation& location, bool tracked) = 0;
  /// The service dropped its anchor for `location` (tracking stopped): what the source kept
  /// for it is forgotten, and the next find starts afresh.
  virtual void forget(const ARLocation& location) { (void)location; }
  /// Whether the source answers for `location` at all; one it leaves is seen through the
  /// tracking service's own script (a scenario's track lines), as without a host source.
  virtual bool answers_for(const ARLocation& location) const {
    (void)location;
    return true;
  }
};

}  // namespace xr
