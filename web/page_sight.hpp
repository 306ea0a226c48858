// The phone's sight: what the camera sees first, the geographic localiser when it sees
// nothing. The page localises the camera's frames in a worker of its own (site/
// localiser_client.js); each answer it hands over reaches the visual sight source through the
// localiser interface xr declares, as the native localiser's do through its worker thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "xr/geographic_sight.hpp"
#include "xr/sight_source.hpp"
#include "xr/visual_localiser.hpp"
#include "xr/visual_sight.hpp"

namespace web {

/// The page's localiser as the visual source sees it: each frame the source sends takes the
/// newest answer the page has handed over since the last one, once; none yet is "not found".
/// The page keeps one frame in flight, so an answer is for the frame sent last, taken where the
/// AR camera stood then (`sent`); the source places the map from where the camera stands when
/// it takes the answer (`camera_now`), so the answer is restated from there: the phone may
/// have turned or walked while the worker localised.
class PageLocaliser : public xr::VisualLocaliser {
 public:
  using CameraPose = std::function<std::optional<xr::Pose>()>;
  explicit PageLocaliser(CameraPose camera_now) : camera_now_(std::move(camera_now)) {}

  /// The page sent a frame taken with the AR camera at `camera` (none: not known).
  void sent(std::optional<xr::Pose> camera) { sent_from_ = camera; }
  void answer(const xr::FramePose& pose);
  xr::FramePose locate(const std::string& site_map, const xr::CameraFrame& frame) override;

 private:
  CameraPose camera_now_;
  std::optional<xr::Pose> sent_from_;
  std::optional<xr::FramePose> pending_;
  std::optional<xr::Pose> pending_from_;
};

/// `pose` (the camera in the map's frame, photo axes), restated for a camera that has moved
/// from `then` to `now` (world poses, engine axes): the map stays where `pose` put it.
xr::FramePose seen_from(const xr::FramePose& pose, const xr::Pose& then, const xr::Pose& now);

/// A location in sight of the camera is where the camera puts it; otherwise the geographic
/// localiser says.
class PageSight : public xr::SightSource {
 public:
  PageSight(std::unique_ptr<xr::VisualSight> visual,
            std::unique_ptr<xr::GeographicSight> geographic)
      : visual_(std::move(visual)), geographic_(std::move(geographic)) {}

  void begin(const xr::SightFrame& frame) override;
  xr::Sight look(const xr::ARLocation& location, bool tracked) override;
  void forget(const xr::ARLocation& location) override;

 private:
  std::unique_ptr<xr::VisualSight> visual_;
  std::unique_ptr<xr::GeographicSight> geographic_;
};

}  // namespace web
