#include "web/page_sight.hpp"

#include <glm/gtc/quaternion.hpp>

namespace web {

xr::FramePose seen_from(const xr::FramePose& pose, const xr::Pose& then, const xr::Pose& now) {
  // The map in the world as seen from `then`; the camera at `now` in the map's frame, in engine
  // axes (rotation q, position p); in photo axes, with F = diag(1, -1, 1): R = F q F, c = F p.
  const xr::Pose map = xr::map_in_world(then, pose);
  const engine::Quat back = glm::inverse(map.rotation);
  const glm::mat3 q = glm::mat3_cast(glm::normalize(back * now.rotation));
  const engine::Vec3 p = back * (now.position - map.position);
  const double f[3] = {1.0, -1.0, 1.0};
  xr::FramePose out = pose;
  for (std::size_t i = 0; i < 3; ++i) {
    out.centre[i] = f[i] * static_cast<double>(p[static_cast<int>(i)]);
    for (std::size_t j = 0; j < 3; ++j)  // row i, column j; glm indexes column first
      out.rotation[i * 3 + j] =
          f[i] * f[j] * static_cast<double>(q[static_cast<int>(j)][static_cast<int>(i)]);
  }
  return out;
}

void PageLocaliser::answer(const xr::FramePose& pose) {
  pending_ = pose;
  pending_from_ = sent_from_;
}

xr::FramePose PageLocaliser::locate(const std::string&, const xr::CameraFrame&) {
  if (!pending_) {
    xr::FramePose none;
    none.why = "no answer from the page's localiser yet";
    return none;
  }
  xr::FramePose pose = std::move(*pending_);
  pending_.reset();
  const std::optional<xr::Pose> now = camera_now_ ? camera_now_() : std::nullopt;
  if (pose.found && pending_from_ && now) pose = seen_from(pose, *pending_from_, *now);
  return pose;
}

void PageSight::begin(const xr::SightFrame& frame) {
  visual_->begin(frame);
  geographic_->begin(frame);
}

xr::Sight PageSight::look(const xr::ARLocation& location, bool tracked) {
  // Both look every frame: each keeps its own account of the location.
  const xr::Sight seen = visual_->look(location, tracked);
  const xr::Sight placed = geographic_->look(location, tracked);
  return seen.in_sight ? seen : placed;
}

void PageSight::forget(const xr::ARLocation& location) {
  visual_->forget(location);
  geographic_->forget(location);
}

}  // namespace web
