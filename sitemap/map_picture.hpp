// The author's view of a site map from above: its points, the cameras of its photos, and the
// objects a location places in its frame, so that a sculpture meant for a plinth can be seen to
// stand on it before anyone goes to the site.
//
// Up is the mean of the map photos' up directions (the photos are taken upright, so their
// mean is the vertical to a degree or so); the picture's top is the map's +z axis laid level
// (or +x when +z is near the vertical), and its right is what lies right of that seen from
// above. The view fits the middle 98% of the points, the cameras and the objects.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sitemap/site_map.hpp"

namespace sitemap {

/// Something to draw on the map: a label and a position in the map's frame.
struct MapMarker {
  std::string label;
  std::array<double, 3> position{};
};

/// How map positions land in the picture.
struct TopViewLayout {
  std::array<double, 3> up{};      // unit, in the map's frame
  std::array<double, 3> top{};     // unit, level: the picture's top
  std::array<double, 3> right{};   // unit, level: the picture's right
  std::array<double, 2> centre{};  // map units along right and top at the picture's centre
  double pixels_per_unit = 1.0;
  int width = 0;
  int height = 0;

  /// The pixel (x right, y down) of a map position.
  std::array<double, 2> pixel_of(const std::array<double, 3>& position) const;
};

/// The layout of a `size`-pixel square view of the map with the markers.
TopViewLayout top_view_layout(const SiteMap& map, const std::vector<MapMarker>& markers, int size);

/// The picture, PNG encoded: points grey (darker the higher), cameras blue with their line of
/// sight, markers red with their labels, the origin as a cross and a scale bar in metres.
std::vector<std::uint8_t> draw_top_view(const SiteMap& map, const std::vector<MapMarker>& markers,
                                        const TopViewLayout& layout);

}  // namespace sitemap
