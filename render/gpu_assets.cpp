/*
 * Turns engine assets into GL objects on demand and keeps them in maps keyed by the asset's
 * address. Each entry also holds a weak pointer to its owner: a lookup reuses the entry while the
 * owner lives and uploads again once it has expired, since a new asset may sit at the old address.
 * sweep() drops expired entries. Every method that touches GL, the destructor included, needs the
 * context that owns these names to be current.
 */
#include "render/gpu_assets.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace render {

GpuAssets::GpuAssets() {
  const unsigned char white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  // White samples as 1 in every channel, so multiplying by it leaves a material's own colour
  // unchanged.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glGenerateMipmap(GL_TEXTURE_2D);
}

GpuAssets::~GpuAssets() {
  for (auto& [key, entry] : textures_) glDeleteTextures(1, &entry.name);
  for (auto& [key, entry] : srgb_textures_) glDeleteTextures(1, &entry.name);
  for (auto& [key, entry] : environments_) glDeleteTextures(1, &entry.lighting.radiance);
  for (auto& [key, entry] : meshes_) free_mesh(entry.mesh);
  glDeleteTextures(1, &white_);
}

// A texture used both ways is uploaded twice, once per map, because the internal format decides
// the decoding. An upload leaves the texture bound to the active unit while a cache hit binds
// nothing, so callers must bind the returned name themselves.
GLuint GpuAssets::texture(const engine::TexturePtr& texture, bool srgb) {
  if (!texture) return white_;
  TextureEntry& entry = (srgb ? srgb_textures_ : textures_)[texture.get()];
  if (entry.name && !entry.owner.expired()) return entry.name;
  // An expired entry keeps its GL name; only the contents are replaced below.
  if (!entry.name) glGenTextures(1, &entry.name);
  entry.owner = texture;
  glBindTexture(GL_TEXTURE_2D, entry.name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Rows go up top row first, so texture coordinate v = 0 is the picture's top, as in glTF.
  glTexImage2D(GL_TEXTURE_2D, 0, srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8, texture->width, texture->height,
               0, GL_RGBA, GL_UNSIGNED_BYTE, texture->pixels().data());
  glGenerateMipmap(GL_TEXTURE_2D);
  return entry.name;
}

GpuAssets::Lighting GpuAssets::upload(const Environment& env) {
  Lighting out;
  out.irradiance = env.irradiance;
  out.average = env.average;
  glGenTextures(1, &out.radiance);
  glBindTexture(GL_TEXTURE_2D, out.radiance);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  std::vector<std::uint8_t> bytes;
  const int top = env.levels.empty() ? 1 : env.levels[0].width;
  int level = 0;
  for (const RadianceMap& m : env.levels) {
    // Each level half the one before, as the mipmaps of the first are.
    const int width = std::max(1, top >> level);
    // Sizes follow GL's mipmap rule, or the texture would be incomplete: a top width of 128 gives
    // 128×64, 64×32 and so on, never below 1.
    const int height = std::max(1, (top / 2) >> level);
    bytes.assign(static_cast<std::size_t>(width * height) * 4, 255);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        // The map's own size may differ from the level's, so the nearest lower texel is taken: for
        // a map 16 wide in a level 4 wide, x = 3 reads column 12.
        const engine::Vec3 c = m.at(x * m.width / width, y * m.height / height);
        const auto at = static_cast<std::size_t>((y * width + x) * 4);
        // Stored as sRGB, which GL decodes to linear when sampling; this spends more of the 256
        // steps on dark values. Alpha stays at the 255 set above.
        for (int k = 0; k < 3; ++k)
          bytes[at + static_cast<std::size_t>(k)] =
              static_cast<std::uint8_t>(std::lround(linear_to_srgb(c[k]) * 255.0f));
      }
    glTexImage2D(GL_TEXTURE_2D, level, GL_SRGB8_ALPHA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 bytes.data());
    ++level;
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
  // The chain may stop before 1×1; limiting the maximum level keeps the texture complete with just
  // the levels given.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, std::max(0, level - 1));
  return out;
}

// The picture must not be null: unlike texture(), there is no fallback and it is dereferenced. The
// returned reference holds until sweep() erases the entry.
const GpuAssets::Lighting& GpuAssets::environment(const engine::TexturePtr& picture) {
  LightingEntry& entry = environments_[picture.get()];
  if (entry.lighting.radiance && !entry.owner.expired()) return entry.lighting;
  // upload() always creates a new name, so the old one has to be deleted first.
  if (entry.lighting.radiance) glDeleteTextures(1, &entry.lighting.radiance);
  entry.owner = picture;
  entry.lighting = upload(prefilter_environment(*picture));
  return entry.lighting;
}

// The key is the primitive's address, while the weak pointer watches the model that owns it, so
// the primitive must live as long as that model. On a hit nothing is bound; after a build no
// vertex array is bound. Either way the caller binds the mesh's vertex array before drawing.
GpuAssets::Mesh& GpuAssets::mesh(const engine::ModelAssetPtr& owner,
                                 const engine::MeshPrimitive& primitive) {
  MeshEntry& entry = meshes_[&primitive];
  if (entry.mesh.vertex_array && !entry.owner.expired()) return entry.mesh;
  // Does nothing for a new entry; for an expired one it frees the old buffers and resets every
  // field, including the morph slots.
  free_mesh(entry.mesh);
  entry.owner = owner;
  Mesh& m = entry.mesh;
  glGenVertexArrays(1, &m.vertex_array);
  glBindVertexArray(m.vertex_array);
  glGenBuffers(1, &m.vertices);
  // glVertexAttribPointer records the buffer bound at the time of the call, so each buffer must be
  // bound before its attributes are described.
  glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
  glBufferData(GL_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(primitive.vertices.size() * sizeof(engine::Vertex)),
               primitive.vertices.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(engine::Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(engine::Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(engine::Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(engine::Vertex, uv)));
  const std::size_t count = primitive.vertices.size();
  // Set before the morphs below, as point_morph_slots() works out its offsets from it.
  m.vertex_count = static_cast<GLsizei>(count);
  glEnableVertexAttribArray(uv1_location);
  // An optional stream counts only if it has one element per vertex; any other length is treated
  // as absent, so GL never reads past its end.
  if (primitive.uv1.size() == count && count > 0) {
    glGenBuffers(1, &m.uv1);
    glBindBuffer(GL_ARRAY_BUFFER, m.uv1);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(engine::Vec2)),
                 primitive.uv1.data(), GL_STATIC_DRAW);
    glVertexAttribPointer(uv1_location, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  } else {
    // Without a second set, set 1 reads the first.
    glVertexAttribPointer(uv1_location, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(engine::Vertex, uv)));
  }
  // Without tangents the attribute stays disabled and `tangents` stays 0, which tells a mesh
  // without them apart.
  if (primitive.tangents.size() == count && count > 0) {
    glGenBuffers(1, &m.tangents);
    glBindBuffer(GL_ARRAY_BUFFER, m.tangents);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(glm::vec4)),
                 primitive.tangents.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(tangent_location);
    glVertexAttribPointer(tangent_location, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
  }
  if (primitive.skin.size() == count && count > 0) {
    glGenBuffers(1, &m.skin);
    glBindBuffer(GL_ARRAY_BUFFER, m.skin);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(engine::SkinWeights)),
                 primitive.skin.data(), GL_STATIC_DRAW);
    const auto skin_stride = static_cast<GLsizei>(sizeof(engine::SkinWeights));
    glEnableVertexAttribArray(joints_location);
    // The integer form hands joint indices to the shader as whole numbers; the plain form would
    // convert them to floats.
    glVertexAttribIPointer(joints_location, 4, GL_UNSIGNED_SHORT, skin_stride,
                           reinterpret_cast<const void*>(offsetof(engine::SkinWeights, joints)));
    glEnableVertexAttribArray(weights_location);
    glVertexAttribPointer(weights_location, 4, GL_FLOAT, GL_FALSE, skin_stride,
                          reinterpret_cast<const void*>(offsetof(engine::SkinWeights, weights)));
  }
  if (!primitive.targets.empty() && count > 0) {
    // Per target its position offsets, then its normal offsets; zeros for what it lacks.
    std::vector<engine::Vec3> offsets(primitive.targets.size() * 2 * count, engine::Vec3(0.0f));
    // With 100 vertices, target 1 has its positions at elements 200 to 299 and its normals at 300
    // to 399. point_morph_slots() relies on this layout.
    for (std::size_t t = 0; t < primitive.targets.size(); ++t) {
      const engine::MorphTarget& target = primitive.targets[t];
      if (target.positions.size() == count)
        std::copy(target.positions.begin(), target.positions.end(),
                  offsets.begin() + static_cast<std::ptrdiff_t>(2 * t * count));
      if (target.normals.size() == count)
        std::copy(target.normals.begin(), target.normals.end(),
                  offsets.begin() + static_cast<std::ptrdiff_t>((2 * t + 1) * count));
    }
    glGenBuffers(1, &m.morphs);
    glBindBuffer(GL_ARRAY_BUFFER, m.morphs);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(offsets.size() * sizeof(engine::Vec3)),
                 offsets.data(), GL_STATIC_DRAW);
    m.targets = static_cast<int>(primitive.targets.size());
    int first[morph_slots] = {-1, -1, -1, -1};
    // Slots start on the first targets: a mesh with two gets 0, 1, -1, -1.
    for (int k = 0; k < morph_slots && k < m.targets; ++k) first[k] = k;
    point_morph_slots(m, first);
  }
  glGenBuffers(1, &m.indices);
  // The index buffer binding belongs to the vertex array, so this must happen while the mesh's
  // array is still bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(primitive.indices.size() * sizeof(std::uint32_t)),
               primitive.indices.data(), GL_STATIC_DRAW);
  m.index_count = static_cast<GLsizei>(primitive.indices.size());
  if (!primitive.vertices.empty()) {
    // Starting from a real vertex keeps the origin out of the bounds unless the mesh reaches it.
    // They cover the rest positions only, without morphs or skinning; a mesh without vertices
    // keeps zeros.
    m.low = m.high = primitive.vertices[0].position;
    for (const engine::Vertex& v : primitive.vertices) {
      m.low = glm::min(m.low, v.position);
      m.high = glm::max(m.high, v.position);
    }
  }
  // Unbound so that a later index buffer binding cannot change this mesh.
  glBindVertexArray(0);
  return m;
}

// Rewrites only slots whose target differs from the one recorded in slot_targets, so repeating a
// choice costs little. A target must be below m.targets, which is not checked here. The record is
// right only if the bound vertex array is this mesh's own.
void GpuAssets::point_morph_slots(Mesh& m, const int (&targets)[morph_slots]) {
  glBindBuffer(GL_ARRAY_BUFFER, m.morphs);
  const auto bytes = static_cast<std::size_t>(m.vertex_count) * sizeof(engine::Vec3);
  for (int k = 0; k < morph_slots; ++k) {
    // A slot set to -1 is disabled again even if it already was, which is harmless.
    if (m.slot_targets[k] == targets[k] && targets[k] >= 0) continue;
    m.slot_targets[k] = targets[k];
    const GLuint position = morph_position_location + static_cast<GLuint>(k);
    const GLuint normal = morph_normal_location + static_cast<GLuint>(k);
    if (targets[k] < 0) {
      glDisableVertexAttribArray(position);
      glDisableVertexAttribArray(normal);
      continue;
    }
    const auto t = static_cast<std::size_t>(targets[k]);
    glEnableVertexAttribArray(position);
    // Offsets are in bytes, and one block is a Vec3 for every vertex: target 2 reads positions
    // from block 4 and normals from block 5.
    glVertexAttribPointer(position, 3, GL_FLOAT, GL_FALSE, 0,
                          reinterpret_cast<const void*>(2 * t * bytes));
    glEnableVertexAttribArray(normal);
    glVertexAttribPointer(normal, 3, GL_FLOAT, GL_FALSE, 0,
                          reinterpret_cast<const void*>((2 * t + 1) * bytes));
  }
}

void GpuAssets::free_mesh(Mesh& mesh) {
  if (mesh.uv1) glDeleteBuffers(1, &mesh.uv1);
  if (mesh.skin) glDeleteBuffers(1, &mesh.skin);
  if (mesh.morphs) glDeleteBuffers(1, &mesh.morphs);
  if (mesh.vertex_array) glDeleteVertexArrays(1, &mesh.vertex_array);
  if (mesh.vertices) glDeleteBuffers(1, &mesh.vertices);
  if (mesh.indices) glDeleteBuffers(1, &mesh.indices);
  if (mesh.tangents) glDeleteBuffers(1, &mesh.tangents);
  // Zeroed names make a second call do nothing and make mesh() build again.
  mesh = Mesh{};
}

// References from mesh() and environment() to erased entries dangle afterwards, so none may be
// kept across a sweep unless its asset is still held.
void GpuAssets::sweep() {
  for (auto* map : {&textures_, &srgb_textures_}) {
    for (auto it = map->begin(); it != map->end();) {
      if (!it->second.owner.expired()) {
        ++it;
        continue;
      }
      glDeleteTextures(1, &it->second.name);
      // erase() returns the next entry, so the iterator advances only when an entry is kept.
      it = map->erase(it);
    }
  }
  for (auto it = environments_.begin(); it != environments_.end();) {
    if (!it->second.owner.expired()) {
      ++it;
      continue;
    }
    glDeleteTextures(1, &it->second.lighting.radiance);
    it = environments_.erase(it);
  }
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (!it->second.owner.expired()) {
      ++it;
      continue;
    }
    free_mesh(it->second.mesh);
    it = meshes_.erase(it);
  }
}

}  // namespace render
