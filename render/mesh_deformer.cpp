/*
 * Feeds skinning and morphing data to the mesh and shadow shaders. Programs are attached once;
 * begin() then gathers the joint matrices of a frame's skinned draws into one texture and notes
 * where each draw's run starts. After that come use() for the program, part() for a draw and
 * primitive() for its pieces, in that order, since each relies on what the one before left in
 * current_, first_joint_ and part_skinned_. The same upload serves every pass over the same list
 * of draws.
 */
#include "render/mesh_deformer.hpp"

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/morph_weights.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"

namespace render {

MeshDeformer::MeshDeformer() {
  glGenTextures(1, &joints_);
  glBindTexture(GL_TEXTURE_2D, joints_);
  // Float textures are read texel by texel: no filtering, no mipmaps.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // One row of identity matrices makes the texture complete from the start, so a program that
  // samples it has valid storage before the first skinned frame.
  std::vector<glm::mat4> identity(joints_a_row, glm::mat4(1.0f));
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, joints_a_row * 4, 1, 0, GL_RGBA, GL_FLOAT,
               identity.data());
  rows_ = 1;
  glBindTexture(GL_TEXTURE_2D, 0);
}

MeshDeformer::~MeshDeformer() {
  glDeleteTextures(1, &joints_);
}

// A uniform the program lacks gets location -1, which glUniform calls ignore. One unit is kept for
// all programs, so each attach must pass the same one.
void MeshDeformer::attach(GLuint program, GLint texture_unit) {
  programs_.push_back(Uniforms{program, glGetUniformLocation(program, "u_skinned"),
                               glGetUniformLocation(program, "u_joints"),
                               glGetUniformLocation(program, "u_first_joint"),
                               glGetUniformLocation(program, "u_morph_weights")});
  texture_unit_ = texture_unit;
}

// Uniform writes go to the program in use, with locations that belong to it: call this after
// glUseProgram at every change. A program that was not attached would leave the previous one's
// locations in current_.
void MeshDeformer::use(GLuint program) {
  for (const Uniforms& u : programs_)
    if (u.program == program) current_ = u;
  glUniform1i(current_.joints, texture_unit_);
  glUniform1i(current_.skinned, 0);
  glUniform1i(current_.first_joint, 0);
  glUniform4f(current_.weights, 0.0f, 0.0f, 0.0f, 0.0f);
}

void MeshDeformer::begin(const std::vector<MeshDraw>& meshes) {
  // A vertex array without joints reads the generic value, which must be of the shader's
  // integer type (WebGL checks it).
  glVertexAttribI4ui(GpuAssets::joints_location, 0, 0, 0, 0);
  matrices_.clear();
  first_joint_.assign(meshes.size(), -1);
  for (std::size_t i = 0; i < meshes.size(); ++i) {
    if (!meshes[i].part->skin()) continue;
    // The run starts where the matrices gathered so far end: skins of 60 and 30 joints start at 0
    // and 60.
    first_joint_[i] = static_cast<int>(matrices_.size());
    joint_matrices(*meshes[i].part, matrices_);
  }
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(texture_unit_));
  // A sampler object left on this unit would override the texture's nearest filtering.
  glBindSampler(static_cast<GLuint>(texture_unit_), 0);
  glBindTexture(GL_TEXTURE_2D, joints_);
  if (!matrices_.empty()) {
    // Rounded up to whole rows, as the upload reads full ones: 300 joints take (300 + 255) / 256 =
    // 2 rows, padded with identity to 512 matrices.
    const std::size_t rows = (matrices_.size() + joints_a_row - 1) / joints_a_row;
    matrices_.resize(rows * joints_a_row, glm::mat4(1.0f));
    const auto height = static_cast<GLsizei>(rows);
    // The texture only grows. A smaller frame overwrites the top rows, and the stale ones below
    // are not pointed at by any first joint.
    if (height > rows_) {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, joints_a_row * 4, height, 0, GL_RGBA, GL_FLOAT,
                   matrices_.data());
      rows_ = height;
    } else {
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, joints_a_row * 4, height, GL_RGBA, GL_FLOAT,
                      matrices_.data());
    }
  }
  glActiveTexture(GL_TEXTURE0);
}

void MeshDeformer::joint_matrices(const engine::MeshPart& part, std::vector<glm::mat4>& out) {
  const engine::Skin* skin = part.skin();
  if (!skin) return;
  const auto& joints = part.joints();
  bool all_there = true;
  // One matrix goes out per joint of the skin, even for a missing object, so that joint j stays at
  // the run's start plus j.
  for (std::size_t j = 0; j < skin->joints.size(); ++j) {
    const engine::SceneObject* o = j < joints.size() ? joints[j].get() : nullptr;
    all_there = all_there && o;
    out.push_back(o ? o->transform().world_matrix() * skin->inverse_binds[j] : glm::mat4(1.0f));
  }
  if (!all_there) part.find_joints_again();
}

// An insertion sort by absolute weight, in which zero weights take no slot. Weights 0.2, -0.9, 0,
// 0.5, 0.1, 0.3 end as targets 1, 3, 5, 0: target 4 held the last slot until 0.3 pushed it out. On
// a tie the earlier target stays ahead.
void MeshDeformer::heaviest_targets(const std::vector<float>& weights, int count,
                                    int (&targets)[GpuAssets::morph_slots],
                                    float (&slot_weights)[GpuAssets::morph_slots]) {
  for (int k = 0; k < GpuAssets::morph_slots; ++k) {
    targets[k] = -1;
    slot_weights[k] = 0.0f;
  }
  // Weights beyond the mesh's own targets are ignored, and missing ones count as zero.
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

// `index` is the draw's place in the list given to begin(); one past its end is drawn unskinned.
void MeshDeformer::part(std::size_t index, const MeshDraw& draw, GLint model_uniform) {
  const int first = index < first_joint_.size() ? first_joint_[index] : -1;
  part_skinned_ = first >= 0;
  if (part_skinned_) glUniform1i(current_.first_joint, first);
  // A skinned mesh is placed by its joints alone; its node's own pose does not count.
  const glm::mat4 model = part_skinned_ ? glm::mat4(1.0f) : draw.world;
  glUniformMatrix4fv(model_uniform, 1, GL_FALSE, glm::value_ptr(model));
}

void MeshDeformer::primitive(const engine::MeshPart& part, GpuAssets::Mesh& mesh) const {
  glUniform1i(current_.skinned, part_skinned_ && mesh.skin ? 1 : 0);
  // The program keeps the last primitive's weights, so they are zeroed for one without targets.
  if (mesh.targets == 0) {
    glUniform4f(current_.weights, 0.0f, 0.0f, 0.0f, 0.0f);
    return;
  }
  // Without weights of its own (a clone's start empty) the node shows the mesh's.
  const auto* morph = part.object().get<engine::MorphWeights>();
  static const std::vector<float> none;
  const engine::Mesh* m = part.mesh();
  const std::vector<float>& given = morph && !morph->weights.empty() ? morph->weights
                                    : m                              ? m->weights
                                                                     : none;
  int targets[GpuAssets::morph_slots];
  float weights[GpuAssets::morph_slots];
  heaviest_targets(given, mesh.targets, targets, weights);
  // Empty slots keep whatever target they point at, weighing nothing.
  for (int k = 0; k < GpuAssets::morph_slots; ++k)
    if (targets[k] < 0) targets[k] = mesh.slot_targets[k];
  GpuAssets::point_morph_slots(mesh, targets);
  glUniform4f(current_.weights, weights[0], weights[1], weights[2], weights[3]);
}

}  // namespace render
