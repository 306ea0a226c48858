// Materials: how a mesh part's surface answers light, as a physically based metallic-roughness
// model. Colours and factors are linear; the base colour and emissive pictures hold sRGB and
// the others linear values (a renderer decodes the former). Roughness is the perceptual one
// (squared for the microfacet spread); the metallic-roughness picture holds roughness in its
// green channel and metalness in its blue, the occlusion picture in its red.
//
// Guarantees: every factor is finite; metallic, roughness, occlusion strength and the alpha
// cutoff lie in 0..1; a texture's coordinate set is 0 or 1 and its transform is finite.
// Loaders refuse anything else.
#pragma once

#include "engine/core/math.hpp"
#include "engine/visual/color.hpp"
#include "engine/visual/texture.hpp"

namespace engine {

/// A picture a material samples, with the coordinate set it reads and the transform applied to
/// those coordinates: scaled, then rotated (radians, counter-clockwise in the picture), then
/// offset.
struct TextureRef {
  TexturePtr texture;
  int tex_coord = 0;
  Vec2 offset{0.0f};
  float rotation = 0.0f;
  Vec2 scale{1.0f};

  explicit operator bool() const { return texture != nullptr; }
  bool transformed() const {
    return offset != Vec2(0.0f) || rotation != 0.0f || scale != Vec2(1.0f);
  }
};

enum class AlphaMode { opaque, mask, blend };

struct Material {
  Color base_color{1.0f, 1.0f, 1.0f, 1.0f};
  TextureRef base_color_texture;  // sRGB
  float metallic = 1.0f;
  float roughness = 1.0f;
  TextureRef metallic_roughness_texture;  // linear: G roughness, B metalness
  TextureRef normal_texture;              // linear, tangent space
  float normal_scale = 1.0f;
  TextureRef occlusion_texture;  // linear: R
  float occlusion_strength = 1.0f;
  Vec3 emissive{0.0f};          // linear, already scaled by its strength
  TextureRef emissive_texture;  // sRGB
  AlphaMode alpha_mode = AlphaMode::opaque;
  float alpha_cutoff = 0.5f;
  bool double_sided = false;
};

}  // namespace engine
