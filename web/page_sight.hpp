// The phone's sight: what the camera sees first, the geographic localiser when it sees
// nothing. The page localises the camera's frames in a worker of its own (site/
// localiser_client.js); each answer it hands over reaches the visual sight source through the
// localiser interface xr declares, as the native localiser's do through its worker thread.
#pragma once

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
class PageLocaliser : public xr::VisualLocaliser {
 public:
  void answer(const xr::FramePose& pose) { pending_ = pose; }
  xr::FramePose locate(const std::string& site_map, const xr::CameraFrame& frame) override;

 private:
  std::optional<xr::FramePose> pending_;
};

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
