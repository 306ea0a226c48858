#include "render/gpu_assets.hpp"

#include <cstddef>

namespace render {

GpuAssets::GpuAssets() {
  const unsigned char white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glGenerateMipmap(GL_TEXTURE_2D);
}

GpuAssets::~GpuAssets() {
  for (auto& [key, entry] : textures_) glDeleteTextures(1, &entry.name);
  for (auto& [key, entry] : meshes_) free_mesh(entry.mesh);
  glDeleteTextures(1, &white_);
}

GLuint GpuAssets::texture(const engine::TexturePtr& texture) {
  if (!texture) return white_;
  TextureEntry& entry = textures_[texture.get()];
  if (entry.name && !entry.owner.expired()) return entry.name;
  if (!entry.name) glGenTextures(1, &entry.name);
  entry.owner = texture;
  glBindTexture(GL_TEXTURE_2D, entry.name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Rows go up top row first, so texture coordinate v = 0 is the picture's top, as in glTF.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, texture->pixels().data());
  glGenerateMipmap(GL_TEXTURE_2D);
  return entry.name;
}

const GpuAssets::Mesh& GpuAssets::mesh(const engine::ModelAssetPtr& owner,
                                       const engine::MeshPrimitive& primitive) {
  MeshEntry& entry = meshes_[&primitive];
  if (entry.mesh.vertex_array && !entry.owner.expired()) return entry.mesh;
  free_mesh(entry.mesh);
  entry.owner = owner;
  Mesh& m = entry.mesh;
  glGenVertexArrays(1, &m.vertex_array);
  glBindVertexArray(m.vertex_array);
  glGenBuffers(1, &m.vertices);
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
  glGenBuffers(1, &m.indices);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(primitive.indices.size() * sizeof(std::uint32_t)),
               primitive.indices.data(), GL_STATIC_DRAW);
  m.index_count = static_cast<GLsizei>(primitive.indices.size());
  glBindVertexArray(0);
  return m;
}

void GpuAssets::free_mesh(Mesh& mesh) {
  if (mesh.vertex_array) glDeleteVertexArrays(1, &mesh.vertex_array);
  if (mesh.vertices) glDeleteBuffers(1, &mesh.vertices);
  if (mesh.indices) glDeleteBuffers(1, &mesh.indices);
  mesh = Mesh{};
}

void GpuAssets::sweep() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (!it->second.owner.expired()) {
      ++it;
      continue;
    }
    glDeleteTextures(1, &it->second.name);
    it = textures_.erase(it);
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
