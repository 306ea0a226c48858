// Builds a site map from photos whose cameras are known: SIFT features in each photo, matches
// between every pair that agree with the pair's epipolar geometry, tracks of matches across
// photos, and a point triangulated from each track that reprojects closely into all its photos.
#pragma once

#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "sitemap/camera.hpp"
#include "sitemap/site_map.hpp"

namespace sitemap {

struct MapPhoto {
  std::string name;
  cv::Mat grey;   ///< 8-bit grey, at the size `camera` describes
  Camera camera;  ///< its intrinsics at this size
};

struct MapBuildSettings {
  int max_features = 16000;
  float ratio = 0.8f;
  double max_error = 2.0;          ///< pixels, epipolar and reprojection
  double min_angle_degrees = 2.0;  ///< between the rays of a point's furthest views
  std::size_t max_points = 60000;  ///< the best-seen points kept
};

struct MapBuildResult {
  SiteMap map;
  std::string error;  ///< empty when built
  std::vector<std::string> warnings;
};

/// The map of `photos`, in their cameras' frame. Needs at least two photos.
MapBuildResult build_map(const std::vector<MapPhoto>& photos,
                         const MapBuildSettings& settings = {});

/// Reprojection errors of a usable map, in pixels: refused beyond, warned about beyond half.
inline constexpr double poor_map_median_error = 1.5;

}  // namespace sitemap
