// GL copies of the assets a frame draws, made when first drawn and kept while the asset lives:
// textures (as sRGB or linear values), meshes, environments and the pages of glyph atlases. An
// entry whose asset is gone is freed by sweep(); one whose address a new asset took is made again,
// never drawn stale.
#pragma once

#include <memory>
#include <unordered_map>
#include <utility>

#include "engine/visual/model_asset.hpp"
#include "engine/visual/texture.hpp"
#include "render/environment.hpp"
#include "render/gl.hpp"

namespace render {

class GpuAssets {
 public:
  /// Attribute locations of the mesh shader beyond position (0), normal (1) and uv (2).
  static constexpr GLuint uv1_location = 3;
  static constexpr GLuint joints_location = 4;
  static constexpr GLuint weights_location = 5;
  static constexpr GLuint morph_position_location = 6;  // 6..9
  static constexpr GLuint morph_normal_location = 10;   // 10..13
  static constexpr GLuint tangent_location = 14;
  /// The morph targets a draw blends at once: the heaviest of them.
  static constexpr int morph_slots = 4;

  struct Mesh {
    GLuint vertex_array = 0;
    GLuint vertices = 0;
    GLuint indices = 0;
    GLsizei index_count = 0;
    GLuint uv1 = 0;       // second texture coordinates, or 0
    GLuint tangents = 0;  // or 0: none
    GLuint skin = 0;      // joints and weights, or 0: not skinned
    GLuint morphs = 0;    // every target's position offsets then normal offsets, or 0
    int targets = 0;
    GLsizei vertex_count = 0;
    int slot_targets[morph_slots] = {-1, -1, -1, -1};  // the target each morph slot reads
    engine::Vec3 low{0.0f};                            // the bounds of its vertices
    engine::Vec3 high{0.0f};
  };
  /// An environment's light as the shaders take it.
  struct Lighting {
    GLuint radiance = 0;  // the roughness levels as the mipmaps of one texture
    std::array<engine::Vec3, 9> irradiance{};
    engine::Vec3 average{0.0f};
  };

  GpuAssets();
  ~GpuAssets();
  GpuAssets(const GpuAssets&) = delete;
  GpuAssets& operator=(const GpuAssets&) = delete;

  /// The texture's GL name, uploaded (with mipmaps) on first use; `srgb`: its values are
  /// decoded from sRGB to linear when sampled (colours), else read as they are (data).
  GLuint texture(const engine::TexturePtr& texture, bool srgb = false);
  /// The environment light of an equirectangular picture, prefiltered on first use.
  const Lighting& environment(const engine::TexturePtr& picture);
  /// A uploaded environment of `env`, for pictures made here; the caller frees the texture.
  static Lighting upload(const Environment& env);
  /// A primitive of `owner`'s meshes, uploaded on first use.
  Mesh& mesh(const engine::ModelAssetPtr& owner, const engine::MeshPrimitive& primitive);
  /// Points the mesh's morph slots at these targets (-1: none), in its vertex array, which
  /// must be bound.
  static void point_morph_slots(Mesh& mesh, const int (&targets)[morph_slots]);
  /// A 1×1 white texture, for what has no texture of its own.
  GLuint white() const { return white_; }

  /// Frees the GL copies of assets that nothing holds any more.
  void sweep();

 private:
  struct TextureEntry {
    std::weak_ptr<const engine::Texture> owner;
    GLuint name = 0;
  };
  struct LightingEntry {
    std::weak_ptr<const engine::Texture> owner;
    Lighting lighting;
  };
  struct MeshEntry {
    std::weak_ptr<const engine::ModelAsset> owner;
    Mesh mesh;
  };

  static void free_mesh(Mesh& mesh);

  std::unordered_map<const engine::Texture*, TextureEntry> textures_;
  std::unordered_map<const engine::Texture*, TextureEntry> srgb_textures_;
  std::unordered_map<const engine::Texture*, LightingEntry> environments_;
  std::unordered_map<const engine::MeshPrimitive*, MeshEntry> meshes_;
  GLuint white_ = 0;
};

}  // namespace render
