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

/// How a material samples a texture: which set of texture coordinates, moved, turned and
/// scaled in that order before the lookup (uv' = offset + rotate(rotation) * (scale * uv)).
struct TextureTransform {
  Vec2 offset{0.0f};
  float rotation = 0.0f;  // radians, counter-clockwise in texture space
  Vec2 scale{1.0f};
  int tex_coord = 0;  // 0: TEXCOORD_0, 1: TEXCOORD_1
  bool identity() const { return offset == Vec2(0.0f) && rotation == 0.0f && scale == Vec2(1.0f); }
};

/// A picture a material samples, and how.
struct TextureRef {
  TexturePtr texture;
  TextureTransform transform;

  explicit operator bool() const { return texture != nullptr; }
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
