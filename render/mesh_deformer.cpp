#include "render/mesh_deformer.hpp"

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/morph_weights.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"

namespace render {

MeshDeformer::MeshDeformer() {
  glGenTextures(1, &joints_);
  glBindTexture(GL_TEXTURE_2D, joints_);
  const glm::mat4 identity(1.0f);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 4, 1, 0, GL_RGBA, GL_FLOAT, glm::value_ptr(identity));
  // Float textures are read texel by texel: no filtering, no mipmaps.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
}

MeshDeformer::~MeshDeformer() {
  glDeleteTextures(1, &joints_);
}

void MeshDeformer::attach(GLuint program, GLint texture_unit) {
  skinned_uniform_ = glGetUniformLocation(program, "u_skinned");
  joints_uniform_ = glGetUniformLocation(program, "u_joints");
  weights_uniform_ = glGetUniformLocation(program, "u_morph_weights");
  texture_unit_ = texture_unit;
}

void MeshDeformer::begin() const {
  glUniform1i(joints_uniform_, texture_unit_);
  glUniform1i(skinned_uniform_, 0);
  glUniform4f(weights_uniform_, 0.0f, 0.0f, 0.0f, 0.0f);
  // A vertex array without joints reads the generic value, which must be of the shader's
  // integer type (WebGL checks it).
  glVertexAttribI4ui(GpuAssets::joints_location, 0, 0, 0, 0);
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(texture_unit_));
  glBindSampler(static_cast<GLuint>(texture_unit_), 0);
  glBindTexture(GL_TEXTURE_2D, joints_);
  glActiveTexture(GL_TEXTURE0);
}

void MeshDeformer::joint_matrices(const engine::MeshPart& part, std::vector<glm::mat4>& out) {
  out.clear();
  const engine::Skin* skin = part.skin();
  if (!skin) return;
  const auto& joints = part.joints();
  out.resize(skin->joints.size(), glm::mat4(1.0f));
  for (std::size_t j = 0; j < joints.size() && j < out.size(); ++j) {
    const engine::SceneObject* o = joints[j].get();
    out[j] = o ? o->transform().world_matrix() * skin->inverse_binds[j] : glm::mat4(1.0f);
  }
}

void MeshDeformer::heaviest_targets(const std::vector<float>& weights, int count,
                                    int (&targets)[GpuAssets::morph_slots],
                                    float (&slot_weights)[GpuAssets::morph_slots]) {
  for (int k = 0; k < GpuAssets::morph_slots; ++k) {
    targets[k] = -1;
    slot_weights[k] = 0.0f;
  }
  const int n = std::min(count, static_cast<int>(weights.size()));
  for (int t = 0; t < n; ++t) {
    const float w = weights[static_cast<std::size_t>(t)];
    if (w == 0.0f) continue;
    // Insert by size of weight, keeping the heaviest slots.
    int at = GpuAssets::morph_slots;
    while (at > 0 && (targets[at - 1] < 0 || std::abs(slot_weights[at - 1]) < std::abs(w))) --at;
    if (at >= GpuAssets::morph_slots) continue;
    for (int k = GpuAssets::morph_slots - 1; k > at; --k) {
      targets[k] = targets[k - 1];
      slot_weights[k] = slot_weights[k - 1];
    }
    targets[at] = t;
    slot_weights[at] = w;
  }
}

void MeshDeformer::part(const engine::MeshPart& part, const glm::mat4& world, GLint model_uniform) {
  joint_matrices(part, matrices_);
  part_skinned_ = !matrices_.empty();
  glUniform1i(skinned_uniform_, part_skinned_ ? 1 : 0);
  // A skinned mesh is placed by its joints alone; its node's own pose does not count.
  const glm::mat4 model = part_skinned_ ? glm::mat4(1.0f) : world;
  glUniformMatrix4fv(model_uniform, 1, GL_FALSE, glm::value_ptr(model));
  if (!part_skinned_) return;
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(texture_unit_));
  glBindTexture(GL_TEXTURE_2D, joints_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 4, static_cast<GLsizei>(matrices_.size()), 0, GL_RGBA,
               GL_FLOAT, matrices_.data());
  glActiveTexture(GL_TEXTURE0);
}

void MeshDeformer::primitive(const engine::MeshPart& part, GpuAssets::Mesh& mesh) const {
  glUniform1i(skinned_uniform_, part_skinned_ && mesh.skin ? 1 : 0);
  if (mesh.targets == 0) {
    glUniform4f(weights_uniform_, 0.0f, 0.0f, 0.0f, 0.0f);
    return;
  }
  const auto* morph = part.object().get<engine::MorphWeights>();
  static const std::vector<float> none;
  int targets[GpuAssets::morph_slots];
  float weights[GpuAssets::morph_slots];
  heaviest_targets(morph ? morph->weights : none, mesh.targets, targets, weights);
  // Empty slots keep whatever target they point at, weighing nothing.
  for (int k = 0; k < GpuAssets::morph_slots; ++k)
    if (targets[k] < 0) targets[k] = mesh.slot_targets[k];
  GpuAssets::point_morph_slots(mesh, targets);
  glUniform4f(weights_uniform_, weights[0], weights[1], weights[2], weights[3]);
}

}  // namespace render
