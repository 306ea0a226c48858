// What the visual sight source asks of a localiser: a camera frame and the site map it is
// matched against give the camera's pose in the map's frame. xr only declares it: the
// localiser itself lies on a vision library that not every build has (natively it is the
// site map's localiser, sitemap/sight), so the tracking service never depends on one.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "xr/geo_position.hpp"

namespace xr {

/// One frame of the camera: 8-bit grey pixels, top row first, with the camera's intrinsics at
/// the frame's own size, and the coarse position and heading when the phone has them.
struct CameraFrame {
  int width = 0;
  int height = 0;
  std::shared_ptr<const std::vector<std::uint8_t>> grey;  // width × height bytes
  double fx = 0.0;
  double fy = 0.0;
  double cx = 0.0;
  double cy = 0.0;
  std::optional<GeoPosition> position;
  std::optional<double> heading;  // degrees clockwise from north of the line of sight
};

/// The camera's pose in the map's frame, in metres, in the photo convention (camera x right,
/// y down, z forward), with its camera-to-map rotation by rows.
struct FramePose {
  bool found = false;
  std::string why;  // when not found
  std::array<double, 3> centre{};
  std::array<double, 9> rotation{1, 0, 0, 0, 1, 0, 0, 0, 1};
  int inliers = 0;
};

class VisualLocaliser {
 public:
  virtual ~VisualLocaliser() = default;
  /// Localises `frame` against the site map `site_map` (as an AR location names it). Called
  /// from one worker thread at a time; it must give the same answer for the same frame.
  virtual FramePose locate(const std::string& site_map, const CameraFrame& frame) = 0;
};

}  // namespace xr
