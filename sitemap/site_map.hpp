// A site map: the points a camera frame is matched against, each a 3D position in the map's
// frame with the SIFT descriptor it was seen with, and what places the map in the world.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace sitemap {

/// Where the map's frame lies on Earth, for the geographic fallback and the authoring view.
struct GeoAnchor {
  double latitude = 0.0;   ///< degrees, WGS84, of the map's origin
  double longitude = 0.0;  ///< degrees
  double altitude = 0.0;   ///< metres above the ellipsoid of the map's origin
  double heading = 0.0;    ///< degrees clockwise from north of the map's forward (+z) axis
};

/// How well the map's cameras agree with its points: reprojection errors in pixels, at the
/// width the map's photos were read at.
struct MapQuality {
  float mean_error = 0.0f;
  float median_error = 0.0f;
  float p90_error = 0.0f;
  std::uint32_t observations = 0;
  std::uint32_t photo_width = 0;
};

/// A camera that took one of the map's photos: centre and camera-to-world rotation (rows),
/// camera x right, y down, z forward.
struct MapCamera {
  std::array<float, 3> centre{};
  std::array<float, 9> rotation{};
};

inline constexpr int descriptor_size = 128;

struct MapPoint {
  std::array<float, 3> position{};
  std::array<std::uint8_t, descriptor_size> descriptor{};
  /// How many of the map's photos saw it (at least 2).
  std::uint16_t views = 0;
};

struct SiteMap {
  GeoAnchor anchor;
  /// Metres per map unit: 1 for a map made from measured cameras, set by the author otherwise.
  double scale = 1.0;
  MapQuality quality;
  std::vector<MapCamera> cameras;
  std::vector<MapPoint> points;
};

}  // namespace sitemap
