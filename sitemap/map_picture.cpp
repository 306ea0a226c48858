/*
 * Draws a site map as a flat picture in two steps. The layout step derives a vertical from the
 * cameras, two level axes from that, and one scale that fits the content; the drawing step sends
 * every position through that layout's pixel_of, so callers can place their own items with the
 * same layout. Layers are painted in order, points first, then the origin, cameras, markers and
 * scale bar, so later ones cover earlier ones.
 */
#include "sitemap/map_picture.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

#include "sitemap/photo_codecs.hpp"

namespace sitemap {

namespace {

using V3 = std::array<double, 3>;

double dot(const V3& a, const V3& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
V3 cross(const V3& a, const V3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
V3 scaled(const V3& a, double k) {
  return {a[0] * k, a[1] * k, a[2] * k};
}
V3 minus(const V3& a, const V3& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
// Vectors of almost no length have no direction worth keeping, so the caller names the one to use
// instead of dividing by zero.
V3 unit(const V3& a, const V3& fallback) {
  const double n = std::sqrt(dot(a, a));
  return n > 1e-9 ? scaled(a, 1.0 / n) : fallback;
}
V3 of(const std::array<float, 3>& p) {
  return {p[0], p[1], p[2]};
}

// A camera's up (its -y) and line of sight (its +z) in the map: columns of camera-to-world.
V3 camera_axis(const MapCamera& c, int column, double sign) {
  // The rotation is stored row by row, so a column is every third element: column 1 is elements 1,
  // 4 and 7.
  return {sign * c.rotation[static_cast<std::size_t>(column)],
          sign * c.rotation[static_cast<std::size_t>(3 + column)],
          sign * c.rotation[static_cast<std::size_t>(6 + column)]};
}

// The share q of the sorted values.
double quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0.0;
  // The values may come in any order: nth_element places just the wanted one, in this function's
  // own copy. For 101 values, q = 0.99 picks index 99.
  const auto k = static_cast<std::size_t>(q * static_cast<double>(v.size() - 1));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
  return v[k];
}

// 1, 2 or 5 times a power of ten, near a fifth of `span`.
double round_length(double span) {
  // The lower limit keeps log10 finite for a span of zero. A span of 23 gives 4.6, a power of 1
  // and the result 5; a span of 30 gives 6, which passes 5 and falls through to 10.
  const double rough = std::max(span / 5.0, 1e-6);
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (double m : {1.0, 2.0, 5.0})
    if (m * power >= rough) return m * power;
  return 10.0 * power;
}

}  // namespace

std::array<double, 2> TopViewLayout::pixel_of(const std::array<double, 3>& position) const {
  const double along_right = dot(position, right) - centre[0];
  const double along_top = dot(position, top) - centre[1];
  // Pixel rows grow downwards, so the part along top is subtracted. In a 1000-pixel square at 10
  // pixels per unit, an offset of 5 along both axes lands on (550, 450).
  return {width * 0.5 + along_right * pixels_per_unit, height * 0.5 - along_top * pixels_per_unit};
}

TopViewLayout top_view_layout(const SiteMap& map, const std::vector<MapMarker>& markers, int size) {
  TopViewLayout l;
  l.width = l.height = std::max(size, 16);
  V3 up{0.0, 0.0, 0.0};
  for (const MapCamera& c : map.cameras) up = minus(up, scaled(camera_axis(c, 1, 1.0), 1.0));
  // Without cameras, the photos' convention: y points down.
  l.up = unit(up, {0.0, -1.0, 0.0});
  const V3 z{0.0, 0.0, 1.0};
  const V3 x{1.0, 0.0, 0.0};
  // Within about 26 degrees of the vertical, +z leaves too short a level part to give a steady
  // direction, so +x takes over; the two cannot both be that near it.
  const V3 forward = std::abs(dot(z, l.up)) < 0.9 ? z : x;
  // Taking away the part along up leaves the level part of the chosen axis.
  l.top = unit(minus(forward, scaled(l.up, dot(forward, l.up))), x);
  l.right = cross(l.up, l.top);

  std::vector<double> across, along;
  for (const MapPoint& p : map.points) {
    across.push_back(dot(of(p.position), l.right));
    along.push_back(dot(of(p.position), l.top));
  }
  // The outer 1% at each end is left out so that a few stray points do not shrink the view.
  double x0 = quantile(across, 0.01), x1 = quantile(across, 0.99);
  double y0 = quantile(along, 0.01), y1 = quantile(along, 0.99);
  if (map.points.empty()) x0 = x1 = y0 = y1 = 0.0;
  // Cameras and markers widen the bounds without trimming, so none falls outside the view.
  const auto include = [&](const V3& p) {
    x0 = std::min(x0, dot(p, l.right));
    x1 = std::max(x1, dot(p, l.right));
    y0 = std::min(y0, dot(p, l.top));
    y1 = std::max(y1, dot(p, l.top));
  };
  for (const MapCamera& c : map.cameras) include(of(c.centre));
  for (const MapMarker& m : markers) include(m.position);
  l.centre = {(x0 + x1) * 0.5, (y0 + y1) * 0.5};
  const double span = std::max({x1 - x0, y1 - y0, 1e-3});
  // The larger span sets a single scale for both axes, and 0.85 leaves a margin of 7.5% on each
  // side of it. At 1000 pixels a span of 17 gives 50 pixels per unit. The span's lower limit
  // avoids a division by zero when everything coincides.
  l.pixels_per_unit = 0.85 * l.width / span;
  return l;
}

std::vector<std::uint8_t> draw_top_view(const SiteMap& map, const std::vector<MapMarker>& markers,
                                        const TopViewLayout& l) {
  // Colours are in OpenCV's blue, green, red order.
  cv::Mat image(l.height, l.width, CV_8UC3, cv::Scalar(246, 244, 240));
  const auto at = [&](const V3& p) {
    const auto px = l.pixel_of(p);
    return cv::Point(static_cast<int>(std::lround(px[0])), static_cast<int>(std::lround(px[1])));
  };
  // Points, darker the higher, drawn low first so that the tops show.
  std::vector<std::pair<double, V3>> points;
  for (const MapPoint& p : map.points)
    points.emplace_back(dot(of(p.position), l.up), of(p.position));
  std::sort(points.begin(), points.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<double> heights;
  for (const auto& p : points) heights.push_back(p.first);
  const double low = quantile(heights, 0.02);
  // Kept above low so that a perfectly flat map does not divide by zero. Heights outside the 2% to
  // 98% range are clamped, giving greys from 190 at the bottom through 115 halfway to 40 at the
  // top.
  const double high = std::max(quantile(heights, 0.98), low + 1e-6);
  for (const auto& [h, p] : points) {
    const double t = std::clamp((h - low) / (high - low), 0.0, 1.0);
    const int grey = static_cast<int>(190.0 - 150.0 * t);
    cv::circle(image, at(p), 1, cv::Scalar(grey, grey, grey), cv::FILLED, cv::LINE_AA);
  }
  // The origin, and the map's +z laid level.
  const cv::Point o = at({0.0, 0.0, 0.0});
  cv::line(image, o - cv::Point(8, 0), o + cv::Point(8, 0), cv::Scalar(60, 60, 60), 1, cv::LINE_AA);
  cv::line(image, o - cv::Point(0, 8), o + cv::Point(0, 8), cv::Scalar(60, 60, 60), 1, cv::LINE_AA);
  // Cameras: a dot and a stroke along the line of sight, level.
  const double stroke = 28.0 / l.pixels_per_unit;
  for (const MapCamera& c : map.cameras) {
    const V3 centre = of(c.centre);
    V3 sight = camera_axis(c, 2, 1.0);
    // A camera looking straight up or down has no level direction, so its stroke points to the
    // picture's top.
    sight = unit(minus(sight, scaled(l.up, dot(sight, l.up))), l.top);
    const cv::Scalar blue(180, 110, 40);
    // Subtracting a negative multiple adds it, so the stroke runs forwards. Its length was divided
    // by the scale, which makes it 28 pixels in any view.
    cv::line(image, at(centre), at(minus(centre, scaled(sight, -stroke))), blue, 2, cv::LINE_AA);
    cv::circle(image, at(centre), 5, blue, cv::FILLED, cv::LINE_AA);
  }
  // Markers with their labels.
  for (const MapMarker& m : markers) {
    const cv::Point p = at(m.position);
    cv::circle(image, p, 9, cv::Scalar(255, 255, 255), cv::FILLED, cv::LINE_AA);
    cv::circle(image, p, 7, cv::Scalar(50, 50, 215), cv::FILLED, cv::LINE_AA);
    cv::putText(image, m.label, p + cv::Point(12, 5), cv::FONT_HERSHEY_SIMPLEX, 0.5,
                cv::Scalar(40, 40, 40), 1, cv::LINE_AA);
  }
  // A scale bar of a round length in metres.
  const double metres_per_unit = map.scale > 0.0 ? map.scale : 1.0;
  // The bar is chosen in metres and converted back to pixels. With 1000 pixels, 50 pixels per unit
  // and 2 metres per unit, the length covered is 34 m, the bar 10 m and its width 250 pixels.
  const double bar_m = round_length(0.85 * l.width / l.pixels_per_unit * metres_per_unit);
  const int bar_px = static_cast<int>(std::lround(bar_m / metres_per_unit * l.pixels_per_unit));
  const cv::Point b(16, l.height - 20);
  cv::rectangle(image, b, b + cv::Point(bar_px, 5), cv::Scalar(40, 40, 40), cv::FILLED);
  cv::putText(image, fmt::format("{:g} m", bar_m), b + cv::Point(bar_px + 8, 6),
              cv::FONT_HERSHEY_SIMPLEX, 0.5, cv::Scalar(40, 40, 40), 1, cv::LINE_AA);
  return encode_png(image);
}

}  // namespace sitemap
