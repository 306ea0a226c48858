/*
 * Turns what a sight source reports into activation, placement and notifications for the AR
 * locations under one scene object. Starting records an anchor per location; each update then asks
 * the source about every anchored location, moves it, updates its anchor and calls the
 * subscribers; stopping undoes the placement. Handlers run inside these calls and may start, stop,
 * subscribe or unsubscribe, so state is written before a handler runs, and the lists are walked by
 * index or swapped out first.
 */
#include "xr/location_tracking_service.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/world.hpp"
#include "xr/world_sight.hpp"

namespace xr {

void LocationTrackingService::describe(engine::TypeBuilder<LocationTrackingService>& t) {
  t.setting("startOnLoad", &LocationTrackingService::startOnLoad)
      .op("StartTracking", &LocationTrackingService::start_tracking)
      .op("StopTracking", &LocationTrackingService::stop_tracking);
}

LocationTrackingService* LocationTrackingService::find(const engine::Scene& scene) {
  return scene.find_first<LocationTrackingService>();
}

std::vector<ARLocation*> LocationTrackingService::locations() const {
  return object().get_in_subtree<ARLocation>(/*include_inactive=*/true);
}

void LocationTrackingService::on_first_frame() {
  if (startOnLoad) start_tracking();
}

// With no locations to anchor, the list stays empty, so tracking does not count as started and a
// later call tries again.
void LocationTrackingService::start_tracking() {
  if (!anchors_.empty()) {
    log().warning("Location tracking is already started; the new start is ignored.");
    return;
  }
  for (ARLocation* location : locations()) {
    Anchor a;
    a.location = engine::Ref<ARLocation>(location);
    a.parent_before = engine::Ref<engine::SceneObject>(location->object().parent());
    a.local_position_before = location->object().transform().local_position();
    a.local_rotation_before = location->object().transform().local_rotation();
    anchors_.push_back(a);
  }
}

void LocationTrackingService::stop_tracking() {
  if (anchors_.empty()) return;
  std::vector<Anchor> removed;
  // Emptied before any handler runs: is_tracked() is then already false for them, a nested stop
  // does nothing, and a nested start fills a fresh list.
  removed.swap(anchors_);
  std::vector<engine::Ref<ARLocation>> was_tracked;
  for (Anchor& a : removed) {
    ARLocation* location = a.location.get();
    if (!location) continue;
    SightSource& source = sight_source(*location);
    location->object().set_active(false);
    engine::SceneObject* parent = a.parent_before.get();
    // The parent goes back before the local pose, which is relative to it.
    if (location->object().parent() != parent) location->object().set_parent(parent);
    // A location its source never moved keeps the local pose it has now, including changes made
    // since the start.
    if (a.placed) {
      location->object().transform().set_local_position(a.local_position_before);
      location->object().transform().set_local_rotation(a.local_rotation_before);
    }
    source.forget(*location);
    if (a.tracked) was_tracked.push_back(a.location);
  }
  // Raised only once every location is back in place. Each reference is looked up again because an
  // earlier handler may have destroyed a later location.
  for (const auto& location : was_tracked)
    if (ARLocation* l = location.get()) raise(*l, false);
}

bool LocationTrackingService::is_tracked(const ARLocation& location) const {
  for (const Anchor& a : anchors_)
    if (a.location.get() == &location) return a.tracked;
  return false;
}

bool LocationTrackingService::was_found(const ARLocation& location) const {
  for (const Anchor& a : anchors_)
    if (a.location.get() == &location) return a.found;
  return false;
}

SightSource& LocationTrackingService::sight_source(const ARLocation& location) {
  // Chosen anew on each call, so one location may be answered by the host while another falls to
  // the script.
  SightSource* host = host_sight_source(world());
  return host && host->answers_for(location) ? *host : script_;
}

void LocationTrackingService::set_visible(ARLocation& location, bool visible) {
  script_.set_visible(location, visible);
}

void LocationTrackingService::set_report_rate(ARLocation& location, float reports_per_second) {
  // A refused rate leaves the previous one in force.
  if (!std::isfinite(reports_per_second) || reports_per_second < 0.0f) {
    log().error(fmt::format("Refused the report rate {} for \"{}\": it must be 0 or more.",
                            reports_per_second, location.object().path()));
    return;
  }
  script_.set_report_rate(location, reports_per_second);
}

void LocationTrackingService::on_update() {
  const double now = clock().real_time();
  const SightFrame frame{scene(), object(), log(), clock().frame(), now, clock().real_frame_time()};
  if (SightSource* host = host_sight_source(world())) host->begin(frame);
  // Begun even with a host installed, since the host may not answer for every location.
  script_.begin(frame);
  // Index walk: a subscriber may stop or start tracking, which replaces the anchor list.
  for (std::size_t i = 0; i < anchors_.size(); ++i) {
    const engine::Ref<ARLocation> ref = anchors_[i].location;
    ARLocation* location = ref.get();
    if (!location) continue;
    const Sight s = sight_source(*location).look(*location, anchors_[i].tracked);
    const bool visible = s.in_sight;
    const float rate = std::isfinite(s.reports_per_second) ? s.reports_per_second : 0.0f;
    // Valid only until raise(), whose handlers may replace the list; so each branch writes its
    // fields first and raises last.
    Anchor& a = anchors_[i];
    if (visible && s.anchor) {
      location->object().transform().set_pose(s.anchor->position, s.anchor->rotation);
      a.placed = true;
    }
    if (visible && !a.tracked) {
      a.tracked = true;
      a.found = true;
      // At 4 reports per second, a find at 10.00 s makes the next report due at 10.25 s. With rate
      // 0 the due time is 0, so if the rate later rises, a report is due at once.
      a.next_report = rate > 0.0f ? now + 1.0 / rate : 0.0;
      location->object().set_active(true);
      raise(*location, true);
    } else if (visible && a.tracked && rate > 0.0f && now + 1e-9 >= a.next_report) {
      // Counted from this frame, not from the missed due time: a report due at 10.25 s but raised
      // at 10.26 s puts the next at 10.51 s, so a slow frame causes no burst. The 1e-9 above
      // absorbs rounding when a frame lands on the due time.
      a.next_report = now + 1.0 / rate;
      location->object().set_active(true);
      raise(*location, true);
    } else if (!visible && a.tracked) {
      // The object stays active when lost; hiding it is left to the subscribers.
      a.tracked = false;
      raise(*location, false);
    }
  }
}

LocationTrackingService::SubscriptionId LocationTrackingService::subscribe(Handler handler) {
  subscribers_.push_back(Subscriber{next_id_, std::move(handler), false, false, {}});
  return next_id_++;
}

LocationTrackingService::SubscriptionId LocationTrackingService::subscribe(engine::Component& owner,
                                                                           Handler handler) {
  subscribers_.push_back(
      Subscriber{next_id_, std::move(handler), false, true, engine::Ref<engine::Component>(owner)});
  return next_id_++;
}

void LocationTrackingService::unsubscribe(SubscriptionId id) {
  for (Subscriber& s : subscribers_)
    if (s.id == id) s.removed = true;
  // During a raise the entry is only marked, since erasing it would shift the indices raise() is
  // walking.
  if (raising_ == 0) std::erase_if(subscribers_, [](const Subscriber& s) { return s.removed; });
}

void LocationTrackingService::raise(ARLocation& location, bool tracking) {
  const LocationTrackingArgs args{engine::Ref<ARLocation>(location), tracking};
  // A depth, not a flag: a handler may cause a nested raise, and only the outermost one may
  // compact the list.
  ++raising_;
  // Those subscribed during this raise wait for the next; removals are marked and compacted.
  const std::size_t count = subscribers_.size();
  for (std::size_t i = 0; i < count && i < subscribers_.size(); ++i) {
    Subscriber& s = subscribers_[i];
    // A destroyed owner may already be freed: its handler must never run again.
    if (s.owned && s.owner.empty()) s.removed = true;
    if (s.removed) continue;
    const Handler handler = subscribers_[i].handler;  // the call may grow the list
    handler(args);
    // A handler may have destroyed this service; the remaining subscribers are then not called.
    if (is_destroyed()) break;
  }
  --raising_;
  if (raising_ == 0) std::erase_if(subscribers_, [](const Subscriber& s) { return s.removed; });
}

}  // namespace xr
