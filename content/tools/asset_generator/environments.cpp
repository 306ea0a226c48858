/*
 * Paints two environment pictures pixel by pixel and returns each as a PNG with its path and
 * description. Both drawing functions pass a colour function to `paint`, which calls it with the
 * unit vector each pixel looks along and clamps the result to 0..1. Lights are unit vectors from
 * `towards`, and `patch` judges how strongly one shows by its angle to the pixel's direction.
 */
#include "content/tools/asset_generator/environments.hpp"

#include <fmt/format.h>

#include <cmath>
#include <functional>
#include <glm/glm.hpp>
#include <numbers>

#include "content/tools/asset_generator/canvas.hpp"

namespace assetgen {

namespace {

constexpr int width = 512;
constexpr int height = 256;
constexpr float pi = std::numbers::pi_v<float>;

// The unit direction a pixel looks along: x right, y up, z ahead.
glm::vec3 direction(int x, int y) {
  // The added half takes the middle of the pixel, so no pixel falls exactly on a pole or on the
  // seam behind the viewer.
  const float phi = ((static_cast<float>(x) + 0.5f) / width - 0.5f) * 2.0f * pi;
  const float theta = (static_cast<float>(y) + 0.5f) / height * pi;
  return {std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi)};
}

glm::vec3 towards(float azimuth_degrees, float elevation_degrees) {
  const float a = glm::radians(azimuth_degrees);
  const float e = glm::radians(elevation_degrees);
  return {std::cos(e) * std::sin(a), std::sin(e), std::cos(e) * std::cos(a)};
}

glm::vec3 hex(std::uint32_t c) {
  const Color k = rgb(c);
  return {k.r, k.g, k.b};
}

// A soft patch of light around `centre`: full within `inner` degrees, none past `outer`.
float patch(glm::vec3 d, glm::vec3 centre, float inner, float outer) {
  // Both vectors must have length 1 for the dot product to be a cosine. Rounding can still push it
  // just past 1, where `acos` gives NaN, hence the clamp.
  const float angle = glm::degrees(std::acos(std::clamp(glm::dot(d, centre), -1.0f, 1.0f)));
  return 1.0f - glm::smoothstep(inner, outer, angle);
}

GeneratedFile paint(const char* path, const char* what,
                    const std::function<glm::vec3(glm::vec3)>& colour_of) {
  Canvas c(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const glm::vec3 k = glm::clamp(colour_of(direction(x, y)), 0.0f, 1.0f);
      c.put(x, y, Color{k.r, k.g, k.b, 1.0f});
    }
  return {path, c.png(false), what, fmt::format("{}x{}, equirectangular", width, height)};
}

}  // namespace

GeneratedFile draw_outdoor_environment() {
  // The sun as the sites' lights stand: high behind the viewer's left shoulder.
  const glm::vec3 sun = towards(150.0f, 50.0f);
  return paint("images/environment_outdoor.png",
               "the sites' environment: a daylight sky over paving, the sun's glow",
               [&](glm::vec3 d) {
                 if (d.y >= 0.0f) {
                   const float up = std::pow(d.y, 0.6f);
                   glm::vec3 sky = glm::mix(hex(0xdbe6ee), hex(0x5d8fc9), up);
                   sky = glm::mix(sky, hex(0xfff6e2), patch(d, sun, 2.0f, 28.0f) * 0.85f);
                   // A band of cloud low over the horizon.
                   const float cloud = glm::smoothstep(0.02f, 0.1f, d.y) *
                                       (1.0f - glm::smoothstep(0.12f, 0.3f, d.y)) *
                                       (0.5f + 0.5f * std::sin(std::atan2(d.x, d.z) * 5.0f));
                   // The cloud makes five whole waves round the horizon, so the picture's left and
                   // right edges meet without a step.
                   return glm::mix(sky, hex(0xf4f4f2), cloud * 0.6f);
                 }
                 // `d.y` is negative here and has to be negated: a negative base with a fractional
                 // power gives NaN.
                 const float down = std::pow(-d.y, 0.5f);
                 return glm::mix(hex(0xa89d8c), hex(0x6f665a), down);
               });
}

GeneratedFile draw_studio_environment() {
  const glm::vec3 key = towards(-40.0f, 35.0f);
  const glm::vec3 rim = towards(150.0f, 25.0f);
  return paint("images/environment_studio.png",
               "the gallery's environment: a dark studio with a key, a rim and an overhead box",
               [&](glm::vec3 d) {
                 glm::vec3 c =
                     d.y >= 0.0f ? glm::mix(hex(0x34414a), hex(0x1b2329), d.y) : hex(0x2a2724);
                 c = glm::mix(c, hex(0xfffaf0), patch(d, key, 12.0f, 22.0f));
                 c = glm::mix(c, hex(0xdbe8f5), patch(d, rim, 8.0f, 16.0f) * 0.8f);
                 // Centred on the zenith, this light fills the top of the picture: its 24 degree
                 // limit lies about 34 of the 256 rows down.
                 c = glm::mix(c, hex(0xf5f5f5), patch(d, glm::vec3(0, 1, 0), 14.0f, 24.0f) * 0.7f);
                 return c;
               });
}

}  // namespace assetgen
