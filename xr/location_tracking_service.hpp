// The location tracking service.
//
// On site, the service localises the phone against pre-mapped locations. What the phone sees
// comes from a sight source (xr/sight_source.hpp): the one its world's host installed
// (WorldSight: the phone's geographic localiser), or else the service's own script,
// where `set_visible(location, true)` is "the camera sees this location" and false is "it lost
// it" (the simulator, the tests). The service acts on its source in its own per-frame update,
// as a real service acts on its sensors, and only for locations it holds an anchor for:
//
// - start_tracking() places an anchor for each of its locations and activates nothing; a start
//   while anchors are held is refused (logged) and has no effect.
// - In its update, an anchored location that is in sight and not yet tracked becomes tracked:
//   its scene object is activated, then tracking = true is raised. While it stays tracked, a
//   report rate above 0 repeats that (activate, then tracking = true) so many times per second
//   of real time. An anchored, tracked location that is no longer in sight raises
//   tracking = false. Only tracked locations ever raise false.
// - A source that anchors a location (the geographic localiser) gives its pose in the AR view;
//   the service places the location there while it is in sight, before raising anything.
// - stop_tracking() removes the anchors: each anchored location is deactivated and put back
//   under the parent, and at the local pose, it had before tracking started, and
//   tracking = false is raised, inside the call, for each location that was tracked. With no
//   anchors it does nothing.
// - Its locations are every ARLocation under its scene object, inactive ones included, read
//   afresh on each call.
// - Subscribers are called in subscription order; subscribing and unsubscribing while a
//   notification is being raised is safe (a newcomer is first called by the next one).
// - A component subscribes with itself as the owner: from the moment it is destroyed its
//   handler is never called again, even in the middle of a notification and even when it never
//   unsubscribes (its destruction hook comes only at the end of the frame).
#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/registry_fwd.hpp"
#include "xr/ar_location.hpp"
#include "xr/scripted_sight.hpp"

namespace engine {
class Scene;
}

namespace xr {

/// The record of a tracking-state notification: the AR location, then the tracking flag.
struct LocationTrackingArgs {
  engine::Ref<ARLocation> location;
  bool tracking = false;
};

class LocationTrackingService : public engine::Component {
 public:
  using Handler = std::function<void(LocationTrackingArgs)>;
  using SubscriptionId = int;

  /// Starts tracking on the first frame, as the service does when its scene opens.
  bool startOnLoad = true;

  static void describe(engine::TypeBuilder<LocationTrackingService>& t);

  /// The first service of the scene on an active object, or null.
  [[nodiscard]] static LocationTrackingService* find(const engine::Scene& scene);

  /// Every AR location under the service's object, inactive ones included, in scene order.
  std::vector<ARLocation*> locations() const;

  void start_tracking();
  void stop_tracking();
  /// True while anchors placed by start_tracking() are held.
  bool is_tracking_started() const { return !anchors_.empty(); }
  /// True while the location is tracked (found and not lost since).
  bool is_tracked(const ARLocation& location) const;
  /// True once the location has been found since tracking started, lost again or not: until
  /// then where it stands is only where it was authored.
  bool was_found(const ARLocation& location) const;

  SubscriptionId subscribe(Handler handler);
  /// Subscribes on behalf of `owner`: the subscription ends when the owner is destroyed.
  SubscriptionId subscribe(engine::Component& owner, Handler handler);
  void unsubscribe(SubscriptionId id);

  // The script: what the phone can see, and how often a tracked location is reported. It is
  // kept while the world's host supplies the sight, but only looked at without one.
  void set_visible(ARLocation& location, bool visible);
  /// Repeated tracking = true reports per second of real time while tracked; 0: none.
  void set_report_rate(ARLocation& location, float reports_per_second);

  /// The source the service looks through for `location`: the host's where it answers for
  /// it, else the service's script.
  SightSource& sight_source(const ARLocation& location);

 protected:
  void on_first_frame() override;
  void on_update() override;

 private:
  struct Anchor {
    engine::Ref<ARLocation> location;
    engine::Ref<engine::SceneObject> parent_before;  // where it goes back on stop
    engine::Vec3 local_position_before{0.0f};
    engine::Quat local_rotation_before = engine::identity_rotation();
    bool placed = false;  // moved by its source since the start
    bool tracked = false;
    bool found = false;        // tracked at least once since the start
    double next_report = 0.0;  // real time of the next repeated report
  };
  struct Subscriber {
    SubscriptionId id;
    Handler handler;
    bool removed = false;
    bool owned = false;
    engine::Ref<engine::Component> owner;
  };

  void raise(ARLocation& location, bool tracking);

  std::vector<Anchor> anchors_;
  ScriptedSight script_;
  std::vector<Subscriber> subscribers_;
  SubscriptionId next_id_ = 1;
  int raising_ = 0;
};

}  // namespace xr
