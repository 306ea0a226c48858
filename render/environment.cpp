/*
 * Turns an sRGB picture into the data that lights a scene, all of it in linear colour. The picture
 * is first reduced to small radiance maps; one of them is projected onto nine harmonics for
 * diffuse light and also blurred into the rougher reflection levels. A uniform colour can fill the
 * same structure without a picture, and the reflection table depends on its size alone. The
 * functions share no mutable state, but the projection and the lookup must agree on one basis, and
 * each map must use the same mapping from texel to direction.
 */
#include "render/environment.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace render {

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr float pi = std::numbers::pi_v<float>;

// A box-filtered linear copy of the picture, `width` × `width / 2`.
RadianceMap shrink(const engine::Texture& picture, int width) {
  const std::vector<std::uint8_t>& rgba = picture.pixels();
  RadianceMap out;
  out.width = width;
  out.height = std::max(1, width / 2);
  out.texels.assign(static_cast<std::size_t>(out.width * out.height), Vec3(0.0f));
  // Tabulating the 256 byte values saves a power function for each sample.
  std::array<float, 256> linear{};
  for (int i = 0; i < 256; ++i)
    linear[static_cast<std::size_t>(i)] = srgb_to_linear(static_cast<float>(i) / 255.0f);
  // At most 8 × 8 samples per texel: a big picture costs no more than a small one.
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      const int x0 = x * picture.width / out.width;
      // The box holds at least one pixel, so n is never zero even when the picture is smaller than
      // the map. With 64 pixels across 128 texels, texel 4 starts at 2 and would also end at 2;
      // its end is raised to 3.
      const int x1 = std::max(x0 + 1, (x + 1) * picture.width / out.width);
      const int y0 = y * picture.height / out.height;
      const int y1 = std::max(y0 + 1, (y + 1) * picture.height / out.height);
      // The stride is an eighth of the box, rounded down: a box 32 pixels wide is read at every
      // 4th pixel, one 15 wide at every pixel.
      const int sx = std::max(1, (x1 - x0) / 8);
      const int sy = std::max(1, (y1 - y0) / 8);
      Vec3 sum(0.0f);
      int n = 0;
      for (int py = y0; py < y1; py += sy) {
        for (int px = x0; px < x1; px += sx) {
          const std::size_t at =
              (static_cast<std::size_t>(py) * static_cast<std::size_t>(picture.width) +
               static_cast<std::size_t>(px)) *
              4;
          sum += Vec3(linear[rgba[at]], linear[rgba[at + 1]], linear[rgba[at + 2]]);
          ++n;
        }
      }
      out.texels[static_cast<std::size_t>(y * out.width + x)] = sum / static_cast<float>(n);
    }
  }
  return out;
}

// The solid angle of a texel of row y.
float texel_solid_angle(const RadianceMap& m, int y) {
  // Taken at the row's centre. The sine shrinks rows near the poles, where an equirectangular map
  // crowds many texels into little sky; without it zenith and nadir would weigh too much.
  const float theta = (static_cast<float>(y) + 0.5f) / static_cast<float>(m.height) * pi;
  return (2.0f * pi / static_cast<float>(m.width)) * (pi / static_cast<float>(m.height)) *
         std::sin(theta);
}

// Expects a unit vector. project_irradiance and irradiance_along both rely on this order of terms,
// so changing it invalidates coefficients already stored.
std::array<float, 9> sh_basis(Vec3 d) {
  return {0.282095f,
          0.488603f * d.y,
          0.488603f * d.z,
          0.488603f * d.x,
          1.092548f * d.x * d.y,
          1.092548f * d.y * d.z,
          0.315392f * (3.0f * d.z * d.z - 1.0f),
          1.092548f * d.x * d.z,
          0.546274f * (d.x * d.x - d.y * d.y)};
}

std::array<Vec3, 9> project_irradiance(const RadianceMap& m) {
  std::array<Vec3, 9> sh{};
  for (int y = 0; y < m.height; ++y) {
    const float w = texel_solid_angle(m, y);
    for (int x = 0; x < m.width; ++x) {
      const Vec3 d =
          equirect_direction((static_cast<float>(x) + 0.5f) / static_cast<float>(m.width),
                             (static_cast<float>(y) + 0.5f) / static_cast<float>(m.height));
      const auto b = sh_basis(d);
      const Vec3 c = m.at(x, y) * w;
      for (std::size_t k = 0; k < 9; ++k) sh[k] += c * b[k];
    }
  }
  // The cosine lobe's convolution per band, and the division by pi of a diffuse surface.
  const float band[9] = {pi,        2.0f * pi / 3.0f, 2.0f * pi / 3.0f, 2.0f * pi / 3.0f, pi / 4.0f,
                         pi / 4.0f, pi / 4.0f,        pi / 4.0f,        pi / 4.0f};
  // The factors come to 1, 2/3 and 1/4 for the three bands. A constant radiance L leaves 0.282095
  // · 4 pi · L in the first coefficient, and multiplying by 0.282095 again on lookup returns L.
  for (std::size_t k = 0; k < 9; ++k) sh[k] *= band[k] / pi;
  return sh;
}

// The source blurred by a lobe of `roughness` around each texel's direction.
RadianceMap blurred(const RadianceMap& source, int width, float roughness) {
  RadianceMap out;
  out.width = width;
  out.height = std::max(1, width / 2);
  out.texels.resize(static_cast<std::size_t>(out.width * out.height));
  const float alpha = std::max(roughness * roughness, 0.02f);
  // Turns roughness into the exponent of a cosine lobe: 0.5 gives alpha 0.25 and exponent 30, cut
  // off at a cosine of about 0.79. At roughness 1 the formula gives 0, which is raised to 1; the
  // floor on alpha keeps the exponent finite at roughness 0.
  const float exponent = std::max(2.0f / (alpha * alpha) - 2.0f, 1.0f);
  // Past this cosine the lobe weighs less than a thousandth.
  const float cutoff = std::max(0.0f, std::exp(std::log(1e-3f) / exponent));
  // Directions and solid angles are worked out once, because every output texel walks the whole
  // source. The cost is the product of both texel counts, so the source has to stay small.
  std::vector<Vec3> directions(source.texels.size());
  std::vector<float> weights(source.texels.size());
  for (int y = 0; y < source.height; ++y)
    for (int x = 0; x < source.width; ++x) {
      const auto i = static_cast<std::size_t>(y * source.width + x);
      directions[i] =
          equirect_direction((static_cast<float>(x) + 0.5f) / static_cast<float>(source.width),
                             (static_cast<float>(y) + 0.5f) / static_cast<float>(source.height));
      weights[i] = texel_solid_angle(source, y);
    }
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      const Vec3 r =
          equirect_direction((static_cast<float>(x) + 0.5f) / static_cast<float>(out.width),
                             (static_cast<float>(y) + 0.5f) / static_cast<float>(out.height));
      Vec3 sum(0.0f);
      float total = 0.0f;
      for (std::size_t i = 0; i < directions.size(); ++i) {
        const float c = glm::dot(r, directions[i]);
        // The cutoff is never negative, so this also keeps negative cosines away from the power
        // below.
        if (c <= cutoff) continue;
        const float w = std::pow(c, exponent) * weights[i];
        sum += source.texels[i] * w;
        total += w;
      }
      // Dividing by the total weight keeps a constant source constant. If no source texel falls
      // inside a narrow lobe, the texel at the matching position is taken instead.
      out.texels[static_cast<std::size_t>(y * out.width + x)] =
          total > 0.0f ? sum / total
                       : source.at(x * source.width / out.width, y * source.height / out.height);
    }
  }
  return out;
}

// Mirrors the 32 bits and scales by 2^-32, so successive indices spread evenly over 0 to 1: 1
// gives 0.5, 2 gives 0.25, 3 gives 0.75.
float radical_inverse(std::uint32_t bits) {
  bits = (bits << 16u) | (bits >> 16u);
  bits = ((bits & 0x55555555u) << 1u) | ((bits & 0xAAAAAAAAu) >> 1u);
  bits = ((bits & 0x33333333u) << 2u) | ((bits & 0xCCCCCCCCu) >> 2u);
  bits = ((bits & 0x0F0F0F0Fu) << 4u) | ((bits & 0xF0F0F0F0u) >> 4u);
  bits = ((bits & 0x00FF00FFu) << 8u) | ((bits & 0xFF00FF00u) >> 8u);
  return static_cast<float>(bits) * 2.3283064365386963e-10f;
}

}  // namespace

float srgb_to_linear(float c) {
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// Clamps first, so radiance above 1 comes out as plain white.
float linear_to_srgb(float c) {
  c = std::clamp(c, 0.0f, 1.0f);
  return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

// The result has unit length. At u = 0.75, v = 0.5 both angles are a quarter turn, which gives +x.
Vec3 equirect_direction(float u, float v) {
  // u = 0.5 looks along +z (forward), u grows towards +x; v = 0 is the zenith.
  const float phi = (u - 0.5f) * 2.0f * pi;
  const float theta = v * pi;
  return {std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi)};
}

Environment prefilter_environment(const engine::Texture& picture) {
  Environment env;
  const RadianceMap sharp = shrink(picture, environment_width);
  // This 64 × 32 copy feeds the harmonics, the mean and every blurred level; the sharper copy
  // becomes level 0 as it is.
  const RadianceMap small = shrink(picture, 64);
  env.irradiance = project_irradiance(small);
  Vec3 sum(0.0f);
  float total = 0.0f;
  for (int y = 0; y < small.height; ++y)
    for (int x = 0; x < small.width; ++x) {
      sum += small.at(x, y) * texel_solid_angle(small, y);
      total += texel_solid_angle(small, y);
    }
  // A mean over the sphere, weighted by solid angle, unlike average_color, which counts its pixels
  // equally.
  env.average = sum / total;
  env.levels.push_back(sharp);
  for (int k = 1; k < environment_levels; ++k) {
    // Levels 1 to 4 are 64, 32, 16 and 8 wide, for roughness 0.25, 0.5, 0.75 and 1.
    const int width = std::max(4, environment_width >> k);
    const float roughness = static_cast<float>(k) / static_cast<float>(environment_levels - 1);
    env.levels.push_back(blurred(small, width, roughness));
  }
  return env;
}

Environment uniform_environment(Vec3 radiance) {
  Environment env;
  // A constant radiance L gives E = pi L, so E / pi = L: only the first band, scaled to it.
  env.irradiance[0] = radiance / 0.282095f;
  env.average = radiance;
  for (int k = 0; k < environment_levels; ++k) {
    RadianceMap m;
    // A flat colour needs little resolution, so the widths are 16, 8, 4, 4 and 4. The number of
    // levels matches a prefiltered environment, so roughness picks a level the same way.
    m.width = std::max(4, environment_width >> (k + 3));
    m.height = m.width / 2;
    m.texels.assign(static_cast<std::size_t>(m.width * m.height), radiance);
    env.levels.push_back(std::move(m));
  }
  return env;
}

Vec3 irradiance_along(const std::array<Vec3, 9>& sh, Vec3 n) {
  const auto b = sh_basis(n);
  Vec3 e(0.0f);
  for (std::size_t k = 0; k < 9; ++k) e += sh[k] * b[k];
  // Nine terms can dip below zero opposite a strong light, and negative light is cut to black.
  return glm::max(e, Vec3(0.0f));
}

std::vector<std::uint8_t> brdf_table(int size) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(size * size) * 4, 0);
  constexpr std::uint32_t samples = 64;
  for (int y = 0; y < size; ++y) {
    const float roughness = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
    const float a = roughness * roughness;
    const float k = a / 2.0f;
    for (int x = 0; x < size; ++x) {
      // Sampling at texel centres keeps the view cosine above zero, which the division by n_v
      // below needs.
      const float n_v = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
      const Vec3 v(std::sqrt(1.0f - n_v * n_v), 0.0f, n_v);
      float scale = 0.0f;
      float bias = 0.0f;
      for (std::uint32_t i = 0; i < samples; ++i) {
        // A fixed, evenly spread set of points, so the table is the same on each run. The first
        // coordinate turns the half vector around the normal, the second tilts it, further for
        // rougher surfaces.
        const Vec2 xi(static_cast<float>(i) / static_cast<float>(samples), radical_inverse(i));
        const float phi = 2.0f * pi * xi.x;
        const float cos_theta = std::sqrt((1.0f - xi.y) / (1.0f + (a * a - 1.0f) * xi.y));
        const float sin_theta = std::sqrt(1.0f - cos_theta * cos_theta);
        const Vec3 h(sin_theta * std::cos(phi), sin_theta * std::sin(phi), cos_theta);
        const Vec3 l = 2.0f * glm::dot(v, h) * h - v;
        const float n_l = std::max(l.z, 0.0f);
        const float n_h = std::max(h.z, 0.0f);
        const float v_h = std::max(glm::dot(v, h), 0.0f);
        // A reflection below the surface adds nothing but still counts in the division by the
        // sample count.
        if (n_l <= 0.0f) continue;
        const float g = (n_l / (n_l * (1.0f - k) + k)) * (n_v / (n_v * (1.0f - k) + k));
        const float g_vis = g * v_h / (n_h * n_v);
        // Schlick's Fresnel F0 + (1 - F0) · fc is split into F0 · (1 - fc) + fc, so F0 can be
        // applied after the table lookup.
        const float fc = std::pow(1.0f - v_h, 5.0f);
        scale += (1.0f - fc) * g_vis;
        bias += fc * g_vis;
      }
      const auto at = static_cast<std::size_t>((y * size + x) * 4);
      out[at] = static_cast<std::uint8_t>(
          std::lround(std::clamp(scale / static_cast<float>(samples), 0.0f, 1.0f) * 255.0f));
      out[at + 1] = static_cast<std::uint8_t>(
          std::lround(std::clamp(bias / static_cast<float>(samples), 0.0f, 1.0f) * 255.0f));
      // Blue keeps the zero it was filled with; alpha is opaque.
      out[at + 3] = 255;
    }
  }
  return out;
}

Vec3 average_color(const engine::Texture& picture) {
  const std::vector<std::uint8_t>& rgba = picture.pixels();
  Vec3 sum(0.0f);
  int n = 0;
  // The grid starts half a stride in: 1024 pixels give a stride of 32 from pixel 16, so 32 samples
  // across. A side under 64 pixels is read in full, and a picture without pixels gives black.
  const int step_x = std::max(1, picture.width / 32);
  const int step_y = std::max(1, picture.height / 32);
  for (int y = step_y / 2; y < picture.height; y += step_y)
    for (int x = step_x / 2; x < picture.width; x += step_x) {
      const std::size_t at =
          (static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
           static_cast<std::size_t>(x)) *
          4;
      sum += Vec3(srgb_to_linear(static_cast<float>(rgba[at]) / 255.0f),
                  srgb_to_linear(static_cast<float>(rgba[at + 1]) / 255.0f),
                  srgb_to_linear(static_cast<float>(rgba[at + 2]) / 255.0f));
      ++n;
    }
  return n ? sum / static_cast<float>(n) : Vec3(0.0f);
}

}  // namespace render
