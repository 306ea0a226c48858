/*
 * Keeps one track per location and moves it on in look(), which collects a due answer, sends the
 * next frame and then checks for loss. begin() must run first in each frame, since look() relies
 * on its frame number, time and camera pose. An answer passes through apply(), which turns it into
 * a world pose and either refreshes the anchor or counts it towards a new one. A track has at most
 * one frame in flight.
 */
#include "xr/visual_sight.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/camera/camera.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/transform.hpp"
#include "xr/angles.hpp"
#include "xr/ar_location.hpp"

namespace xr {

namespace {

std::uint64_t key_of(const ARLocation& location) {
  const engine::Handle h = location.handle();
  return (std::uint64_t{h.slot} << 32) | h.generation;
}

double degrees_between(const engine::Quat& a, const engine::Quat& b) {
  // q and -q are the same rotation, hence the absolute value; the cap keeps rounding just above 1
  // from making acos return NaN.
  const double d = std::min(1.0, static_cast<double>(std::fabs(glm::dot(a, b))));
  return 2.0 * std::acos(d) / degrees_to_radians;
}

}  // namespace

Pose map_in_world(const Pose& camera, const FramePose& pose) {
  // The photo axes differ from the engine's by y alone; so do the map's from a location's.
  // With F = diag(1, -1, 1) and R camera-to-map, the map in the camera is F R^T F, -F R^T c.
  const double f[3] = {1.0, -1.0, 1.0};
  glm::mat3 m(1.0f);
  engine::Vec3 t(0.0f);
  for (int i = 0; i < 3; ++i) {
    double ti = 0.0;
    for (int j = 0; j < 3; ++j) {
      const double rji = pose.rotation[static_cast<std::size_t>(j * 3 + i)];
      // The sign flips where exactly one of row and column is y, so the matrix stays a proper
      // rotation, as quat_cast needs.
      m[j][i] = static_cast<float>(f[i] * f[j] * rji);  // column j, row i
      ti += rji * pose.centre[static_cast<std::size_t>(j)];
    }
    // The map's origin seen from the camera: with no rotation and a centre of (1, 2, 3), t is (-1,
    // 2, -3).
    t[i] = static_cast<float>(-f[i] * ti);
  }
  Pose out;
  out.rotation = glm::normalize(camera.rotation * glm::quat_cast(m));
  out.position = camera.position + camera.rotation * t;
  return out;
}

VisualSight::VisualSight(std::unique_ptr<VisualLocaliser> localiser, VisualTuning tuning,
                         bool threaded)
    : tuning_(tuning), localiser_(std::move(localiser)) {
  tuning_.latency_frames = std::max(1, tuning_.latency_frames);
  tuning_.agreeing_frames = std::max(1, tuning_.agreeing_frames);
  if (localiser_) worker_ = std::make_unique<LocaliserWorker>(*localiser_, threaded);
}

VisualSight::~VisualSight() {
  worker_.reset();  // joins before the localiser goes
}

void VisualSight::show(CameraFrame frame) {
  frame_ = std::move(frame);
  showing_ = frame_.grey && frame_.width > 0 && frame_.height > 0;
}

void VisualSight::cover() {
  frame_ = CameraFrame{};
  showing_ = false;
}

void VisualSight::begin(const SightFrame& frame) {
  frame_number_ = frame.frame;
  now_ = frame.real_time;
  // Cleared each frame, so a scene without a main camera sends nothing instead of using an old
  // pose.
  camera_.reset();
  if (const engine::Camera* camera = engine::Camera::main(frame.scene))
    camera_ =
        Pose{camera->object().transform().position(), camera->object().transform().rotation()};
}

bool VisualSight::agree(const Pose& a, const Pose& b) const {
  return glm::distance(a.position, b.position) <= tuning_.agree_distance &&
         degrees_between(a.rotation, b.rotation) <= tuning_.agree_degrees;
}

bool VisualSight::confirms(Track& track, const Pose& place) {
  if (track.candidate && agree(*track.candidate, place))
    ++track.agreeing;
  else
    track.agreeing = 1;
  // The newest answer becomes the candidate, so each is compared with the one before it, not with
  // the first of the run.
  track.candidate = place;
  if (track.agreeing < tuning_.agreeing_frames) return false;
  track.candidate.reset();
  track.agreeing = 0;
  return true;
}

void VisualSight::apply(Track& track, const FramePose& pose) {
  if (!pose.found || pose.inliers < tuning_.min_inliers) return;
  // Uses the camera pose stored at sending, because the camera may have moved while the answer was
  // pending.
  const Pose place = map_in_world(track.camera_then, pose);
  if (!engine::is_finite(place.position) || !engine::is_finite(place.rotation)) return;
  // A fit renews the time but leaves the anchor alone, and it discards any rival place that was
  // gathering agreement.
  if (track.found && agree(place, track.anchor)) {
    track.last_fit = now_;
    track.candidate.reset();
    track.agreeing = 0;
    return;
  }
  if (!confirms(track, place)) return;
  track.found = true;
  track.anchor = place;
  track.last_fit = now_;
}

bool VisualSight::answers_for(const ARLocation& location) const {
  return !location.siteMap.empty();
}

Sight VisualSight::look(const ARLocation& location, bool) {
  if (location.siteMap.empty() || !worker_) return Sight{};
  Track& track = tracks_[key_of(location)];
  // Collecting comes before sending, so the freed ticket lets a new frame go out in the same call.
  // With a latency of 3 and two agreeing answers, frames sent at 10 and 13 are answered at 13 and
  // 16, so 16 is the earliest find.
  if (track.ticket && frame_number_ >= track.due) {
    const FramePose pose = worker_->wait(track.ticket);
    track.ticket.reset();
    apply(track, pose);
  }
  if (!track.ticket && showing_ && camera_) {
    track.ticket = worker_->send(location.siteMap, frame_);
    track.due = frame_number_ + static_cast<std::uint64_t>(tuning_.latency_frames);
    track.camera_then = *camera_;
  }
  // Clearing found makes the next answers go through confirms() again, even if they match the old
  // anchor.
  if (track.found && now_ - track.last_fit > tuning_.lose_time + 1e-9) {
    track.found = false;
    track.candidate.reset();
    track.agreeing = 0;
  }
  Sight s;
  s.in_sight = track.found;
  if (track.found) s.anchor = track.anchor;
  return s;
}

void VisualSight::forget(const ARLocation& location) {
  // A frame in flight is left to finish; its answer is dropped with the ticket.
  tracks_.erase(key_of(location));
}

}  // namespace xr
