#include "web/page_sight.hpp"

namespace web {

xr::FramePose PageLocaliser::locate(const std::string&, const xr::CameraFrame&) {
  if (!pending_) {
    xr::FramePose none;
    none.why = "no answer from the page's localiser yet";
    return none;
  }
  xr::FramePose pose = std::move(*pending_);
  pending_.reset();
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
