/*
 * Draws pictures by painting shapes over a grid of float pixels. A draw turns the shape's signed
 * distance at a pixel centre into a coverage from 0 to 1, asks the paint for its colour there and
 * blends it over what is present. Colours go in and come out with straight alpha but are stored
 * premultiplied, so the conversions sit in the constructor, blend, put and at. Shapes and paints
 * work in drawing units, the pixel loops in pixels, with zoom_ between them; png reads the result
 * back through at.
 */
#include "content/tools/asset_generator/canvas.hpp"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace assetgen {

Color rgb(std::uint32_t hex, float alpha) {
  return {static_cast<float>((hex >> 16) & 0xffu) / 255.0f,
          static_cast<float>((hex >> 8) & 0xffu) / 255.0f, static_cast<float>(hex & 0xffu) / 255.0f,
          alpha};
}

Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

Color faded(Color c, float alpha) {
  return {c.r, c.g, c.b, c.a * alpha};
}

// The target takes the colour's own alpha, so the mix leaves alpha alone. An amount of -0.2 takes
// a component of 0.5 to 0.6.
Color darker(Color c, float amount) {
  const Color target = amount >= 0.0f ? Color{0, 0, 0, c.a} : Color{1, 1, 1, c.a};
  return mix(c, target, std::abs(amount));
}

Paint solid(Color c) {
  return [c](vec2) { return c; };
}

Paint linear_gradient(vec2 a, vec2 b, Color ca, Color cb) {
  return linear_gradient(a, b, {{0.0f, ca}, {1.0f, cb}});
}

// Needs at least one stop, in ascending order: the first and last are read without a test, and the
// search takes the first stop at or past t.
Paint linear_gradient(vec2 a, vec2 b, std::vector<std::pair<float, Color>> stops) {
  const vec2 d = b - a;
  // Keeps a gradient with a equal to b from dividing by zero; t is then 0 everywhere.
  const float len2 = std::max(glm::dot(d, d), 1e-6f);
  return [=](vec2 p) {
    const float t = std::clamp(glm::dot(p - a, d) / len2, 0.0f, 1.0f);
    if (t <= stops.front().first) return stops.front().second;
    for (std::size_t i = 1; i < stops.size(); ++i) {
      if (t <= stops[i].first) {
        const float span = std::max(stops[i].first - stops[i - 1].first, 1e-6f);
        return mix(stops[i - 1].second, stops[i].second, (t - stops[i - 1].first) / span);
      }
    }
    return stops.back().second;
  };
}

Paint radial_gradient(vec2 centre, float radius, Color inner, Color outer) {
  return [=](vec2 p) {
    return mix(inner, outer, std::clamp(glm::length(p - centre) / radius, 0.0f, 1.0f));
  };
}

Canvas::Canvas(int width, int height, Color background)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
              glm::vec4(background.r * background.a, background.g * background.a,
                        background.b * background.a, background.a)) {}

Canvas::Canvas(int width, int height, float zoom, Color background)
    : Canvas(static_cast<int>(std::lround(static_cast<float>(width) * zoom)),
             static_cast<int>(std::lround(static_cast<float>(height) * zoom)), background) {
  zoom_ = zoom;
}

// Source over destination, premultiplied. Alpha 0.5 at coverage 0.5 adds a quarter of the colour
// and keeps three quarters of what was there. x and y are not checked, so callers clip first.
void Canvas::blend(int x, int y, Color c, float coverage) {
  const float a = c.a * coverage;
  if (a <= 0.0f) return;
  glm::vec4& dst = pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                           static_cast<std::size_t>(x)];
  dst = glm::vec4(c.r * a, c.g * a, c.b * a, a) + dst * (1.0f - a);
}

void Canvas::draw(const Shape& shape, const Paint& paint, float softness) {
  // In pixels: a soft edge grows with the zoom, an antialiased one stays one pixel.
  const float z = zoom_;
  const float ramp = softness > 1.0f ? softness * z : 1.0f;
  const Bounds b = Bounds{shape.bounds.min * z, shape.bounds.max * z}.grown(ramp);
  const auto distance = [&](vec2 pixel) { return shape.distance(pixel / z) * z; };
  const int x0 = std::max(0, static_cast<int>(std::floor(b.min.x)));
  const int y0 = std::max(0, static_cast<int>(std::floor(b.min.y)));
  const int x1 = std::min(width_, static_cast<int>(std::ceil(b.max.x)) + 1);
  const int y1 = std::min(height_, static_cast<int>(std::ceil(b.max.y)) + 1);
  // Tiles whose centre lies far from the edge are wholly inside or outside: one distance each.
  constexpr int tile = 8;
  // A tile's corner lies at most 4 * sqrt(2) = 5.7 pixels from its centre, under the 6 of tile *
  // 0.75, so with the ramp added no edge pixel can fall in a tile that is skipped or filled whole.
  // This relies on the shape's distance not changing faster than the pixel moves.
  const float reach = static_cast<float>(tile) * 0.75f + ramp;
  for (int ty = y0; ty < y1; ty += tile) {
    for (int tx = x0; tx < x1; tx += tile) {
      const int ex = std::min(tx + tile, x1);
      const int ey = std::min(ty + tile, y1);
      const float centre =
          distance({static_cast<float>(tx + ex) * 0.5f, static_cast<float>(ty + ey) * 0.5f});
      if (centre > reach) continue;
      const bool inside = centre < -reach;
      for (int y = ty; y < ey; ++y) {
        for (int x = tx; x < ex; ++x) {
          const vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
          // The ramp is centred on the outline: a pixel centre on it gets 0.5, and with a ramp of
          // 1 one that lies 0.25 inside gets 0.75.
          const float coverage = inside ? 1.0f : std::clamp(0.5f - distance(p) / ramp, 0.0f, 1.0f);
          if (coverage > 0.0f) blend(x, y, paint(p / z), coverage);
        }
      }
    }
  }
}

void Canvas::draw(const Shape& shape, Color color, float softness) {
  draw(shape, solid(color), softness);
}

void Canvas::fill(const Paint& paint) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      blend(x, y, paint(vec2{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f} / zoom_),
            1.0f);
    }
  }
}

void Canvas::put(int x, int y, Color c) {
  pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
          static_cast<std::size_t>(x)] = glm::vec4(c.r * c.a, c.g * c.a, c.b * c.a, c.a);
}

Color Canvas::at(int x, int y) const {
  const glm::vec4 p = pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                              static_cast<std::size_t>(x)];
  if (p.a <= 0.0f) return {0, 0, 0, 0};
  return {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
}

namespace {

std::uint8_t to_byte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

void append_bytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::vector<std::uint8_t> Canvas::png(bool with_alpha, Color matte) const {
  const int channels = with_alpha ? 4 : 3;
  std::vector<std::uint8_t> raw;
  raw.reserve(pixels_.size() * static_cast<std::size_t>(channels));
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      Color c = at(x, y);
      // Alpha that would round to byte 0 counts as transparent; without an alpha channel such a
      // pixel shows as the matte colour.
      if (c.a * 255.0f < 0.5f) c = {matte.r, matte.g, matte.b, 0.0f};
      raw.push_back(to_byte(c.r));
      raw.push_back(to_byte(c.g));
      raw.push_back(to_byte(c.b));
      if (with_alpha) raw.push_back(to_byte(c.a));
    }
  }
  std::vector<std::uint8_t> out;
  // A global of stb_image_write, so the level also holds for later PNG writes in the process.
  stbi_write_png_compression_level = 9;
  stbi_write_png_to_func(append_bytes, &out, width_, height_, channels, raw.data(),
                         width_ * channels);
  return out;
}

}  // namespace assetgen
