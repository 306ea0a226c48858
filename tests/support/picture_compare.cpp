/*
 * Measures how far two RGBA pictures are apart and paints where they differ. Both the count and
 * the painting use the same per-pixel measure, the worst of the four channel differences, so a
 * pixel counted by compare() is also red in difference_image() when the tolerance is the same.
 * Pictures loaded by read_png() are forced to four bytes a pixel, the layout these loops step
 * through.
 */
#include "tests/support/picture_compare.hpp"

#include <fmt/format.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdlib>

namespace test {

namespace {

int pixel_difference(const render::Picture& a, const render::Picture& b, std::size_t i) {
  int worst = 0;
  for (std::size_t c = 0; c < 4; ++c)
    worst = std::max(worst, std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])));
  return worst;
}

}  // namespace

std::string Comparison::describe() const {
  if (!same_size) return "the pictures differ in size";
  return fmt::format("{} pixels differ ({:.4f}%), by up to {} of 255", differing, share * 100.0,
                     largest);
}

Comparison compare(const render::Picture& expected, const render::Picture& actual,
                   const Tolerance& tolerance) {
  Comparison c;
  // An empty expected picture never matches, not even another empty one, which also keeps the
  // division for the share away from zero.
  c.same_size = !expected.empty() && expected.width == actual.width &&
                expected.height == actual.height && expected.rgba.size() == actual.rgba.size();
  if (!c.same_size) return c;
  for (std::size_t i = 0; i < expected.rgba.size(); i += 4) {
    const int d = pixel_difference(expected, actual, i);
    // Taken before the tolerance is applied, so largest can be 8 while no pixel counts as
    // differing.
    c.largest = std::max(c.largest, d);
    if (d > tolerance.channel) ++c.differing;
  }
  c.share = static_cast<double>(c.differing) /
            (static_cast<double>(expected.width) * static_cast<double>(expected.height));
  return c;
}

render::Picture difference_image(const render::Picture& expected, const render::Picture& actual,
                                 const Tolerance& tolerance) {
  render::Picture out = expected;
  const bool comparable = expected.rgba.size() == actual.rgba.size();
  for (std::size_t i = 0; i < out.rgba.size(); i += 4) {
    const bool differs = !comparable || pixel_difference(expected, actual, i) > tolerance.channel;
    for (std::size_t c = 0; c < 3; ++c) {
      // Integer steps map 0 to 180 and 255 to 227 (255 / 4 = 63, 63 * 3 / 4 = 47), so the result
      // fits a byte and stays pale beside the red.
      const auto faded = static_cast<std::uint8_t>(180 + expected.rgba[i + c] / 4 * 3 / 4);
      out.rgba[i + c] = differs ? (c == 0 ? 255 : 0) : faded;
    }
    out.rgba[i + 3] = 255;
  }
  return out;
}

render::Picture read_png(const std::string& path) {
  render::Picture p;
  int channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 4);
  if (!data) return {};
  p.rgba.assign(data,
                data + static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4u);
  stbi_image_free(data);
  return p;
}

}  // namespace test
