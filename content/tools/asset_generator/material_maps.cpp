// The generator's physically based materials: carved stone (a tileable grain as a normal map,
// with its occlusion and roughness), metals and glowing colours.
#include <algorithm>
#include <cmath>

#include "content/tools/asset_generator/canvas.hpp"
#include "content/tools/asset_generator/random.hpp"
#include "content/tools/asset_generator/sculpture_designs.hpp"

namespace assetgen {

namespace {

constexpr int grain_size = 128;

// Tileable value noise of a few octaves, in 0..1.
std::vector<float> grain_heights() {
  std::vector<float> height(static_cast<std::size_t>(grain_size * grain_size), 0.0f);
  Random random(1717);
  // Four octaves, of 4, 8, 16 and 32 cells, weigh 0.5, 0.25, 0.125 and 0.0625. Their sum is
  // 0.9375, so the heights stay below 1.
  float amplitude = 0.5f;
  for (int cells = 4; cells <= 32; cells *= 2) {
    std::vector<float> lattice(static_cast<std::size_t>(cells * cells));
    for (float& v : lattice) v = random.unit();
    // Indices wrap round the lattice, so the last cell blends towards the first one and the
    // texture repeats without a seam.
    const auto at = [&](int x, int y) {
      return lattice[static_cast<std::size_t>(((y % cells + cells) % cells) * cells +
                                              (x % cells + cells) % cells)];
    };
    for (int y = 0; y < grain_size; ++y)
      for (int x = 0; x < grain_size; ++x) {
        // With 4 cells, pixel 40 lies at 40 * 4 / 128 = 1.25: cell 1, a quarter of the way across,
        // which smoothstep eases to about 0.16.
        const float fx = static_cast<float>(x * cells) / grain_size;
        const float fy = static_cast<float>(y * cells) / grain_size;
        const int ix = static_cast<int>(std::floor(fx));
        const int iy = static_cast<int>(std::floor(fy));
        const float tx = glm::smoothstep(0.0f, 1.0f, fx - static_cast<float>(ix));
        const float ty = glm::smoothstep(0.0f, 1.0f, fy - static_cast<float>(iy));
        const float v = glm::mix(glm::mix(at(ix, iy), at(ix + 1, iy), tx),
                                 glm::mix(at(ix, iy + 1), at(ix + 1, iy + 1), tx), ty);
        height[static_cast<std::size_t>(y * grain_size + x)] += v * amplitude;
      }
    amplitude *= 0.5f;
  }
  return height;
}

struct StoneMaps {
  int normal;
  int orm;
};

StoneMaps stone_maps(Figure& f) {
  // Reuses the pair if this figure already has it, so many stones share one set. The second map is
  // found as the next index, so the two must be added back to back. Comparing i + 1 with the size
  // also copes with an empty list.
  for (std::size_t i = 0; i + 1 < f.textures.size(); ++i)
    if (f.textures[i].name == "StoneGrainNormal")
      return {static_cast<int>(i), static_cast<int>(i) + 1};
  const std::vector<float> h = grain_heights();
  const auto at = [&](int x, int y) {
    return h[static_cast<std::size_t>(((y + grain_size) % grain_size) * grain_size +
                                      (x + grain_size) % grain_size)];
  };
  Canvas normal(grain_size, grain_size);
  Canvas orm(grain_size, grain_size);
  constexpr float relief = 5.0f;
  for (int y = 0; y < grain_size; ++y)
    for (int x = 0; x < grain_size; ++x) {
      // The picture's rows go down, its green up: the slope along y turns sign.
      const float dx = (at(x + 1, y) - at(x - 1, y)) * relief;
      const float dy = (at(x, y - 1) - at(x, y + 1)) * relief;
      // Neighbours of 0.5 and 0.6 along x give dx = 0.5 and, if level along y, a normal of about
      // (-0.45, 0, 0.89), stored as red 0.28, green 0.5 and blue 0.95.
      const glm::vec3 n = glm::normalize(glm::vec3(-dx, -dy, 1.0f));
      normal.put(x, y, Color{n.x * 0.5f + 0.5f, n.y * 0.5f + 0.5f, n.z * 0.5f + 0.5f, 1.0f});
      const float v = at(x, y);
      // Hollows are darker and rougher than ridges: height 0 gives occlusion 0.55 and roughness 1
      // after the clamp, height 1 gives 1 and 0.75.
      const float occlusion = std::clamp(0.55f + v * 0.7f, 0.0f, 1.0f);
      const float roughness = std::clamp(0.75f + (1.0f - v) * 0.3f, 0.0f, 1.0f);
      orm.put(x, y, Color{occlusion, roughness, 0.0f, 1.0f});
    }
  const int n = f.add_texture({"StoneGrainNormal", normal.png(false)});
  f.add_texture({"StoneGrainOcclusionRoughness", orm.png(false)});
  return {n, n + 1};
}

}  // namespace

int carve(Figure& f, const std::string& name, std::uint32_t hex, float roughness) {
  const StoneMaps maps = stone_maps(f);
  Material m{name, linear(hex), roughness, 0.0f, -1};
  m.normal_texture = maps.normal;
  // Polished stone shows its grain less than rough.
  m.normal_scale = std::clamp(roughness, 0.3f, 0.9f) * 0.9f;
  m.orm_texture = maps.orm;
  return f.add_material(std::move(m));
}

int metal(Figure& f, const std::string& name, std::uint32_t hex, float roughness) {
  // Unlike carved stone, metal gets no grain textures.
  return f.add_material({name, linear(hex), roughness, 1.0f, -1});
}

int glow(Figure& f, const std::string& name, std::uint32_t hex, float strength) {
  Material m{name, linear(hex), 0.4f, 0.0f, -1};
  // The glow takes the surface's own linear colour; its brightness is kept apart in the strength.
  m.emissive = glm::vec3(linear(hex));
  m.emissive_strength = strength;
  return f.add_material(std::move(m));
}

}  // namespace assetgen
