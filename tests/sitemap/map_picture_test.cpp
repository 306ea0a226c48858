// The author's view of a site map from above: which way is up, where things land, and what is
// drawn where.
#include "sitemap/map_picture.hpp"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <memory>

namespace {

using sitemap::MapCamera;
using sitemap::MapMarker;
using sitemap::SiteMap;
using V3 = std::array<double, 3>;

// A camera at `centre` looking along the level `sight` (unit, its up `up`): camera-to-world
// rows, camera x right, y down, z forward.
MapCamera camera(std::array<float, 3> centre, V3 sight, V3 up) {
  const V3 down{-up[0], -up[1], -up[2]};
  const V3 right{down[1] * sight[2] - down[2] * sight[1], down[2] * sight[0] - down[0] * sight[2],
                 down[0] * sight[1] - down[1] * sight[0]};
  MapCamera c;
  c.centre = centre;
  for (std::size_t row = 0; row < 3; ++row) {
    c.rotation[row * 3 + 0] = static_cast<float>(right[row]);
    c.rotation[row * 3 + 1] = static_cast<float>(down[row]);
    c.rotation[row * 3 + 2] = static_cast<float>(sight[row]);
  }
  return c;
}

// A wall of points along x at z = 10, two cameras before it looking at it, up `up`.
SiteMap wall(V3 up) {
  SiteMap m;
  const V3 sight{0.0, 0.0, 1.0};
  m.cameras = {camera({-1.0f, 0.0f, 0.0f}, sight, up), camera({1.0f, 0.0f, 0.0f}, sight, up)};
  for (int i = 0; i <= 200; ++i) {
    sitemap::MapPoint p;
    p.position = {static_cast<float>(i) * 0.05f - 5.0f,
                  static_cast<float>(i % 5) * 0.3f * static_cast<float>(-up[1] - up[0]), 10.0f};
    m.points.push_back(p);
  }
  return m;
}

double distance(std::array<double, 2> a, std::array<double, 2> b) {
  return std::hypot(a[0] - b[0], a[1] - b[1]);
}

// Up comes from the cameras whichever map axis it is; the map's +z is the picture's top and
// what lies right of it seen from above is on the right; height does not move a thing.
TEST(MapPicture, LaysTheMapOutFromAboveByItsCameras) {
  struct Case {
    const char* name;
    V3 up;
    V3 east;  // the map axis that must come out on the right
  };
  const Case cases[] = {{"YDown", {0.0, -1.0, 0.0}, {-1.0, 0.0, 0.0}},
                        {"XUp", {1.0, 0.0, 0.0}, {0.0, -1.0, 0.0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SiteMap m = wall(c.up);
    const sitemap::TopViewLayout l = sitemap::top_view_layout(m, {}, 512);
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(l.up[static_cast<std::size_t>(i)], c.up[static_cast<std::size_t>(i)], 1e-6);
    const auto near = l.pixel_of({0.0, 0.0, 0.0});
    const auto far = l.pixel_of({0.0, 0.0, 10.0});
    EXPECT_LT(far[1], near[1] - 100.0) << "the wall, ahead of the cameras, is higher up";
    EXPECT_NEAR(far[0], near[0], 1e-6);
    const auto right = l.pixel_of(c.east);
    EXPECT_GT(right[0], near[0]);
    const auto above = l.pixel_of(c.up);
    EXPECT_LT(distance(above, near), 1e-6);
    // Everything fits.
    for (const V3& p : {V3{-5.0, 0.0, 10.0}, V3{5.0, 0.0, 10.0}, V3{0.0, 0.0, 0.0}}) {
      const auto px = l.pixel_of(p);
      EXPECT_GT(px[0], 0.0);
      EXPECT_LT(px[0], 512.0);
      EXPECT_GT(px[1], 0.0);
      EXPECT_LT(px[1], 512.0);
    }
  }
}

// A marker far from the points widens the view to hold it; one stray point does not.
TEST(MapPicture, FitsTheMarkersAndNotAStrayPoint) {
  SiteMap m = wall({0.0, -1.0, 0.0});
  sitemap::MapPoint stray;
  stray.position = {400.0f, 0.0f, 10.0f};
  m.points.push_back(stray);
  const std::vector<MapMarker> markers{{"Statue", {0.0, 0.0, -20.0}}};
  const sitemap::TopViewLayout l = sitemap::top_view_layout(m, markers, 512);
  const auto statue = l.pixel_of(markers[0].position);
  EXPECT_GT(statue[1], 0.0);
  EXPECT_LT(statue[1], 512.0);
  EXPECT_GT(l.pixels_per_unit, 512.0 * 0.85 / 31.0) << "the stray point would make it 400 wide";
}

// The picture decodes at its size, with the marker drawn in red where the layout puts it and
// the background where nothing is.
TEST(MapPicture, DrawsTheMarkerWhereTheLayoutPutsIt) {
  const SiteMap m = wall({0.0, -1.0, 0.0});
  const std::vector<MapMarker> markers{{"Statue", {2.0, 0.0, 6.0}}};
  const sitemap::TopViewLayout l = sitemap::top_view_layout(m, markers, 400);
  const std::vector<std::uint8_t> png = sitemap::draw_top_view(m, markers, l);
  int width = 0;
  int height = 0;
  int channels = 0;
  const std::unique_ptr<unsigned char, void (*)(void*)> rgb(
      stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &width, &height, &channels,
                            3),
      stbi_image_free);
  ASSERT_NE(rgb, nullptr);
  ASSERT_EQ(width, 400);
  ASSERT_EQ(height, 400);
  const auto pixel = [&](int x, int y) { return rgb.get() + (y * width + x) * 3; };
  const auto at = l.pixel_of(markers[0].position);
  const unsigned char* red = pixel(static_cast<int>(at[0]), static_cast<int>(at[1]));
  EXPECT_GT(red[0], 180);
  EXPECT_LT(red[1], 100);
  const unsigned char* empty = pixel(395, 5);
  EXPECT_GT(empty[2], 230);
  // The same map gives the same bytes.
  EXPECT_EQ(sitemap::draw_top_view(m, markers, l), png);
}

}  // namespace
