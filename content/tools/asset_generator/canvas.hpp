// A picture being drawn: premultiplied RGBA in floats, shapes painted over it with exact
// antialiasing (or a soft edge for shadows and glows), encoded to PNG at the end. Pixel (x, y)
// covers [x, x+1) x [y, y+1) with y downward, as in the image file.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/vec4.hpp>
#include <vector>

#include "content/tools/asset_generator/shapes.hpp"

namespace assetgen {

/// A colour with straight alpha, sRGB components in 0..1.
struct Color {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
};

Color rgb(std::uint32_t hex, float alpha = 1.0f);
Color mix(Color a, Color b, float t);
/// The colour with its alpha multiplied by `alpha`.
Color faded(Color c, float alpha);
/// Towards black (amount > 0) or towards white (amount < 0).
Color darker(Color c, float amount);

using Paint = std::function<Color(vec2)>;
Paint solid(Color c);
/// From `ca` at `a` to `cb` at `b`, constant beyond the ends.
Paint linear_gradient(vec2 a, vec2 b, Color ca, Color cb);
/// Through colour stops (position 0..1 along a to b).
Paint linear_gradient(vec2 a, vec2 b, std::vector<std::pair<float, Color>> stops);
Paint radial_gradient(vec2 centre, float radius, Color inner, Color outer);

class Canvas {
 public:
  Canvas(int width, int height, Color background = {0.0f, 0.0f, 0.0f, 0.0f});
  /// A canvas drawn in units of `zoom` pixels each: shapes and paints take units, the picture
  /// has width x height units times zoom pixels, and edges stay one pixel soft (a zoomed
  /// drawing of the same shapes, as sharp as the unzoomed one).
  Canvas(int width, int height, float zoom, Color background);

  int width() const { return width_; }
  int height() const { return height_; }

  /// Paints `paint` over the shape. `softness` is the width of the edge's ramp in pixels: 1
  /// antialiases, more blurs the edge (centred on it) for shadows and glows.
  void draw(const Shape& shape, const Paint& paint, float softness = 1.0f);
  void draw(const Shape& shape, Color color, float softness = 1.0f);
  void fill(const Paint& paint);

  /// Sets a pixel outright (for pictures computed pixel by pixel).
  void put(int x, int y, Color c);
  /// The colour at a pixel, straight alpha.
  Color at(int x, int y) const;

  float zoom() const { return zoom_; }

  /// PNG bytes; without alpha the picture is written as RGB (its alpha assumed opaque). Fully
  /// transparent pixels get the colour `matte`, so that filtering at a sprite's edge does not
  /// pull in black.
  std::vector<std::uint8_t> png(bool with_alpha, Color matte = {1, 1, 1, 0}) const;

 private:
  void blend(int x, int y, Color c, float coverage);

  int width_;
  int height_;
  float zoom_ = 1.0f;
  std::vector<glm::vec4> pixels_;  // premultiplied
};

}  // namespace assetgen
