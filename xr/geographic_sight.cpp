#include "xr/geographic_sight.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/camera/camera.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "xr/angles.hpp"
#include "xr/ar_location.hpp"
#include "xr/device_heading.hpp"

namespace xr {

namespace {

std::uint64_t key_of(const ARLocation& location) {
  const engine::Handle h = location.handle();
  return (std::uint64_t{h.slot} << 32) | h.generation;
}

// The share of the way to its goal that a value with this time constant goes in `seconds`.
double approach(double seconds, double time_constant) {
  if (!(time_constant > 0.0)) return 1.0;
  return 1.0 - std::exp(-std::max(0.0, seconds) / time_constant);
}

double length(const LocalOffset& o) {
  return std::sqrt(o.east * o.east + o.north * o.north + o.up * o.up);
}

GeoPosition place_of(const ARLocation& location) {
  return {location.latitude, location.longitude, location.altitude};
}

engine::Quat yaw(double degrees) {
  return glm::angleAxis(static_cast<float>(degrees * degrees_to_radians), engine::world_up);
}

}  // namespace

GeographicSight::GeographicSight(GeographicTuning tuning)
    : tuning_(tuning), heading_(tuning.heading) {}

bool GeographicSight::on_position(const PositionFix& fix) {
  PositionFix f = fix;
  if (!f.has_altitude) f.position.altitude = 0.0;
  if (!is_valid(f.position) || !std::isfinite(f.accuracy) || f.accuracy < 0.0 ||
      !std::isfinite(f.altitude_accuracy))
    return false;
  incoming_ = f;
  has_incoming_ = true;
  return true;
}

bool GeographicSight::on_heading(double degrees) {
  if (!std::isfinite(degrees)) return false;
  raw_heading_ = wrap_360(degrees);
  heading_known_ = true;
  return true;
}

void GeographicSight::on_heading_lost() {
  heading_known_ = false;
  // The smoothed heading stays for what is tracked; the next reading starts it afresh.
  heading_restarts_ = true;
}

void GeographicSight::begin(const SightFrame& frame) {
  log_ = &frame.log;
  const float session_height = frame.service_object.transform().position().y;
  if (const engine::Camera* camera = engine::Camera::main(frame.scene)) {
    const engine::Vec3 eye = camera->object().transform().position();
    ground_ = {eye.x, session_height, eye.z};
    eye_height_ = eye.y - session_height;
    // The same heading as the phone's compass gives for the camera's pose, tilted or flat.
    view_yaw_ = view_heading(camera->object().transform().rotation());
  } else {
    ground_ = frame.service_object.transform().position();
    eye_height_ = 0.0;
    view_yaw_ = 0.0;
  }

  // The filters advance once a frame, however many services look.
  if (!begun_ || frame.frame != frame_) advance(frame);
  if (camera_walks_) {
    // The host moves the camera by view_position() after the frame: stand where it will be.
    const engine::Vec3 walked(static_cast<float>(shown_.east - shown_before_.east), 0.0f,
                              static_cast<float>(shown_.north - shown_before_.north));
    ground_ += walked;
  }
  if (site_start_) {
    // Anchored in the site's frame: from where the view began, north along +z.
    ground_ = {site_start_->x + static_cast<float>(shown_.east), ground_.y,
               site_start_->z + static_cast<float>(shown_.north)};
  }
}

void GeographicSight::advance(const SightFrame& frame) {
  shown_before_ = shown_;
  step_ = begun_ ? std::max(0.0, frame.real_time - now_) : 0.0;
  begun_ = true;
  frame_ = frame.frame;
  now_ = frame.real_time;

  if (heading_known_) {
    if (heading_restarts_) heading_.reset();
    heading_restarts_ = false;
    heading_.update(raw_heading_, step_);
  }
  seen_ = seen_now_;
  seen_now_ = false;
  bool jumped = has_incoming_ && take_fix(incoming_);
  has_incoming_ = false;
  // A jump that no later fix gainsaid: the phone was there, and the browser had nothing new.
  if (!jumped && jump_agreed_ >= 0 && now_ - jump_heard_ >= tuning_.jump_hold_time) {
    fix_ = jump_;
    jump_agreed_ = -1;
    // A far one starts the average afresh; a near one is averaged in like any fix.
    jumped = jump_far_;
  }
  if (has_fix_ && fix_.accuracy <= tuning_.unusable_accuracy) {
    const bool afresh = !has_position_;
    if (jumped) {
      has_position_ = false;
      has_altitude_ = false;
      position_age_ = 0.0;
    }
    // Averaged from the first fix on: the time constant grows to its full length. A fix coarser
    // than the average counts for less, by the square of the ratio (as the inverse of its
    // variance would), up to a limit.
    if (has_position_) position_age_ += step_;
    const double floor = 0.5;
    const double ratio =
        std::max(fix_.accuracy, floor) / std::max(has_position_ ? average_accuracy_ : 0.0, floor);
    const double weight = std::clamp(ratio * ratio, 1.0, tuning_.weight_limit);
    const double a =
        has_position_
            ? approach(step_, std::min(tuning_.position_smoothing, position_age_) * weight)
            : 1.0;
    const GeoPosition& p = fix_.position;
    smoothed_.latitude += a * (p.latitude - smoothed_.latitude);
    smoothed_.longitude =
        wrap_180(smoothed_.longitude + a * wrap_180(p.longitude - smoothed_.longitude));
    average_accuracy_ += a * (fix_.accuracy - average_accuracy_);
    if (fix_.has_altitude) {
      const double b = has_altitude_ ? a : 1.0;
      smoothed_.altitude += b * (p.altitude - smoothed_.altitude);
      has_altitude_ = true;
    }
    has_position_ = true;
    if (afresh || jumped) {
      origin_ = smoothed_;
      shown_ = {};
      gliding_ = false;
    }
    walk_view();
  }
}

bool GeographicSight::take_fix(const PositionFix& fix) {
  const auto take = [&] {
    fix_ = fix;
    has_fix_ = true;
    jump_agreed_ = -1;
  };
  // Too coarse to move the position (it still tells how good the fixes are), or the first.
  if (!has_position_ || fix.accuracy > tuning_.unusable_accuracy) {
    take();
    return false;
  }
  // A fix far beyond its accuracy from the average (a phone's first coarse fix replaced by a
  // fine one, a jump after a tunnel, or one stray reading) is a jump only once later fixes
  // agree with it: then the average starts afresh there, since gliding would keep the phone
  // away from where it stands for tens of seconds, two kilometres taking thirteen.
  const double limit = std::max(tuning_.jump_distance, tuning_.jump_accuracies * fix.accuracy);
  const auto apart = [](const GeoPosition& a, const GeoPosition& b) {
    return horizontal_distance(offset_between(a, b));
  };
  // Nearer, a fix farther from the average than its accuracy and the average's allow together
  // is held aside the same way, and averaged in once confirmed: one fix 15 m off that claims
  // 3 m would otherwise pull the average metres away for the second it lasts.
  const double floor = 0.5;
  const double spread =
      std::max(tuning_.outlier_distance,
               tuning_.jump_accuracies *
                   std::hypot(std::max(fix.accuracy, floor), std::max(average_accuracy_, floor)));
  const double distance = apart(smoothed_, fix.position);
  const bool far = distance > limit;
  // A phone that moves faster than the average follows gives fixes that agree with the one
  // before: they are taken.
  if (!far && (!(distance > spread) || apart(fix_.position, fix.position) <= spread)) {
    take();
    return false;
  }
  const double agree = far ? limit : spread;
  jump_heard_ = now_;
  if (jump_agreed_ >= 0 && jump_far_ == far && apart(jump_.position, fix.position) <= agree) {
    jump_ = fix;
    if (++jump_agreed_ < tuning_.jump_confirmations) return false;
    take();
    return far;
  }
  jump_ = fix;
  jump_far_ = far;
  jump_agreed_ = 0;
  return false;
}

void GeographicSight::walk_view() {
  LocalOffset goal = offset_between(origin_, smoothed_);
  goal.up = 0.0;
  const LocalOffset d{goal.east - shown_.east, goal.north - shown_.north, 0.0};
  if (!seen_) {
    shown_ = goal;
    gliding_ = false;
    return;
  }
  const double limit = std::max(tuning_.hold_distance, tuning_.hold_accuracy_share * fix_.accuracy);
  if (!gliding_ && length(d) > limit) gliding_ = true;
  if (!gliding_) return;
  const double a = approach(step_, tuning_.glide_time);
  shown_.east += a * d.east;
  shown_.north += a * d.north;
  const LocalOffset left{goal.east - shown_.east, goal.north - shown_.north, 0.0};
  if (length(left) <= tuning_.settle_distance) gliding_ = false;
}

LocalOffset GeographicSight::offset_to(const ARLocation& location) const {
  const GeoPosition place{location.latitude, location.longitude, location.altitude};
  LocalOffset o = offset_between(origin_, place);
  o.east -= shown_.east;
  o.north -= shown_.north;
  // On the ground the phone stands on (the camera is eye_height_ above it), unless both the
  // location's altitude and the fixes' heights are known well enough to say better; and then
  // by a few metres at most, so that no height floats or sinks a sculpture out of sight.
  const bool heights = location.altitude != 0.0f && has_altitude_ && fix_.has_altitude &&
                       fix_.altitude_accuracy >= 0.0 &&
                       fix_.altitude_accuracy <= location.requiredAccuracy;
  const double ground = smoothed_.altitude - eye_height_;
  o.up = heights ? std::clamp(place.altitude - ground, -tuning_.height_limit, tuning_.height_limit)
                 : 0.0;
  return o;
}

Pose GeographicSight::pose_of(const ARLocation& location, const LocalOffset& offset) const {
  // North lies at the compass heading's place in the view: turn the world by the difference.
  const double turn = site_start_ ? 0.0 : view_yaw_ - heading_.value();
  const engine::Vec3 local(static_cast<float>(offset.east), static_cast<float>(offset.up),
                           static_cast<float>(offset.north));
  return {ground_ + yaw(turn) * local, yaw(turn + location.heading)};
}

bool GeographicSight::placed_on_earth(const ARLocation& location, engine::Log& log) {
  const GeoPosition place{location.latitude, location.longitude, location.altitude};
  if (is_valid(place)) return true;
  if (misplaced_.insert(key_of(location)).second)
    log.error(fmt::format(
        "The AR location \"{}\" has latitude {} and longitude {}, which are not on Earth; it "
        "can never be found.",
        location.object().path(), location.latitude, location.longitude));
  return false;
}

Sight GeographicSight::look(const ARLocation& location, bool tracked) {
  if (log_ && !placed_on_earth(location, *log_)) return {};
  if (!has_position_ || !has_fix_) return {};
  const LocalOffset goal = offset_to(location);
  // Found and lost by where the phone is, not where the view has it.
  const double distance = horizontal_distance(offset_between(smoothed_, place_of(location)));
  const bool fine = fix_.accuracy <= location.requiredAccuracy;
  const std::uint64_t key = key_of(location);
  Held* held = nullptr;
  if (!tracked) {
    const bool settled = heading_.has_value() && heading_.age() >= tuning_.settling_time &&
                         position_age_ >= tuning_.settling_time;
    if (!fine || !heading_known_ || !settled || !(distance <= location.radius)) return {};
    held = &(held_[key] = Held{now_});
  } else {
    auto it = held_.find(key);
    if (it == held_.end()) it = held_.emplace(key, Held{now_}).first;
    held = &it->second;
    if (fine) held->last_good_fix = now_;
    if (!(distance <= location.radius + tuning_.leave_margin) ||
        now_ - held->last_good_fix > tuning_.poor_accuracy_grace)
      return {};
  }
  seen_now_ = true;
  Sight s;
  s.in_sight = true;
  s.anchor = pose_of(location, goal);
  return s;
}

void GeographicSight::forget(const ARLocation& location) {
  held_.erase(key_of(location));
}

}  // namespace xr
