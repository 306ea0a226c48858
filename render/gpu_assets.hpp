// GL copies of the assets a frame draws, made when first drawn and kept while the asset lives:
// textures, meshes and the pages of glyph atlases. An entry whose asset is gone is freed by
// sweep(); one whose address a new asset took is made again, never drawn stale.
#pragma once

#include <memory>
#include <unordered_map>

#include "engine/visual/model_asset.hpp"
#include "engine/visual/texture.hpp"
#include "render/gl.hpp"

namespace render {

class GpuAssets {
 public:
  struct Mesh {
    GLuint vertex_array = 0;
    GLuint vertices = 0;
    GLuint indices = 0;
    GLsizei index_count = 0;
  };

  GpuAssets();
  ~GpuAssets();
  GpuAssets(const GpuAssets&) = delete;
  GpuAssets& operator=(const GpuAssets&) = delete;

  /// The texture's GL name, uploaded (with mipmaps) on first use.
  GLuint texture(const engine::TexturePtr& texture);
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
  struct MeshEntry {
    std::weak_ptr<const engine::ModelAsset> owner;
    Mesh mesh;
  };

  static void free_mesh(Mesh& mesh);

  std::unordered_map<const engine::Texture*, TextureEntry> textures_;
  std::unordered_map<const engine::MeshPrimitive*, MeshEntry> meshes_;
  GLuint white_ = 0;
};

}  // namespace render
