// The light of an environment picture (equirectangular: longitude across, the zenith at the top
// row), worked out once when the picture is first drawn: its irradiance as nine spherical
// harmonics for diffuse light, and a few levels of its radiance blurred for growing roughness,
// smallest last, for glossy reflections. And the split-sum table of the microfacet reflection
// (scale and bias of F0 by view angle and roughness), made once for the renderer.
//
// All sums run over small copies of the picture, so the work is bounded whatever its size.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/visual/texture.hpp"

namespace render {

/// Linear radiance, RGB floats, row by row from the top.
struct RadianceMap {
  int width = 0;
  int height = 0;
  std::vector<engine::Vec3> texels;
  engine::Vec3 at(int x, int y) const {
    return texels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

struct Environment {
  std::array<engine::Vec3, 9> irradiance{};  // coefficients of E(n) / pi, ready to shade with
  std::vector<RadianceMap> levels;  // level k for roughness k / (levels - 1), halving in size
  engine::Vec3 average{0.0f};       // the picture's mean linear colour
};

/// How many roughness levels an environment has.
inline constexpr int environment_levels = 5;
/// The size of the sharpest level.
inline constexpr int environment_width = 128;

float srgb_to_linear(float c);
float linear_to_srgb(float c);

/// The direction (engine axes, y up) a texel centre of an equirectangular map looks along.
engine::Vec3 equirect_direction(float u, float v);

/// The environment of an equirectangular picture (sRGB).
Environment prefilter_environment(const engine::Texture& picture);
/// A uniform environment of one linear colour, for a scene without a picture.
Environment uniform_environment(engine::Vec3 radiance);

/// The irradiance the harmonics give along unit normal `n`, over pi (a white diffuse surface's
/// outgoing radiance).
engine::Vec3 irradiance_along(const std::array<engine::Vec3, 9>& sh, engine::Vec3 n);

/// The split-sum table: `size` × `size`, x the cosine of the view angle, y the roughness, two
/// values (scale, bias) per texel in 0..1.
std::vector<std::uint8_t> brdf_table(int size);

/// The mean linear colour of a picture (sRGB), from a sparse grid of its pixels.
engine::Vec3 average_color(const engine::Texture& picture);

}  // namespace render
