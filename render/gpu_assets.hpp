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

/// Where the mesh shaders read what the vertex buffer does not hold (render/shaders.cpp).
inline constexpr GLuint uv1_location = 3;
inline constexpr GLuint tangent_location = 14;

class GpuAssets {
 public:
  struct Mesh {
    GLuint vertex_array = 0;
    GLuint vertices = 0;
    GLuint indices = 0;
    GLuint uv1 = 0;       // the second texture coordinates, if the primitive has them
    GLuint tangents = 0;  // if the primitive has them
    GLsizei index_count = 0;
    engine::Vec3 low{0.0f};  // the bounds of its vertices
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
  const Mesh& mesh(const engine::ModelAssetPtr& owner, const engine::MeshPrimitive& primitive);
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
