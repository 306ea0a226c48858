// What bends a mesh as it is drawn: its skin's joint matrices (each joint's world matrix times
// its inverse bind matrix, written to a float texture the vertex shader reads) and its morph
// weights (the heaviest four, whose targets the mesh's morph slots are pointed at).
#pragma once

#include <glm/mat4x4.hpp>
#include <vector>

#include "engine/visual/model.hpp"
#include "render/frame_list.hpp"
#include "render/gl.hpp"
#include "render/gpu_assets.hpp"

namespace render {

class MeshDeformer {
 public:
  /// Joints a row of the joint texture holds (four texels each), as the vertex shader reads.
  static constexpr int joints_a_row = 256;

  MeshDeformer();
  ~MeshDeformer();
  MeshDeformer(const MeshDeformer&) = delete;
  MeshDeformer& operator=(const MeshDeformer&) = delete;

  /// Finds a program's uniforms (the mesh shader's, the shadow passes'); the joint texture goes
  /// to `texture_unit` for every program.
  void attach(GLuint program, GLint texture_unit);
  /// Before a frame's meshes: works out the joint matrices of every skinned draw and uploads
  /// them at once, so that no draw waits for another's upload; binds the joint texture.
  void begin(const std::vector<MeshDraw>& meshes);
  /// After `program` (one attached) is put in use: the draws that follow set its uniforms.
  void use(GLuint program);

  /// The joint matrices of a part's skin in world axes, appended to `out` (none when it is not
  /// skinned; a joint that is gone stands still at its bind pose).
  static void joint_matrices(const engine::MeshPart& part, std::vector<glm::mat4>& out);
  /// The four heaviest morph targets with their weights; -1 for slots left empty.
  static void heaviest_targets(const std::vector<float>& weights, int count,
                               int (&targets)[GpuAssets::morph_slots],
                               float (&slot_weights)[GpuAssets::morph_slots]);

  /// Sets up draw `index` of the frame begun: the model matrix it is drawn with (the world
  /// matrix, or none when the joints place it) and its skin. Call before its primitives.
  void part(std::size_t index, const MeshDraw& draw, GLint model_uniform);
  /// Sets up one primitive of the part, whose vertex array is bound.
  void primitive(const engine::MeshPart& part, GpuAssets::Mesh& mesh) const;

 private:
  struct Uniforms {
    GLuint program = 0;
    GLint skinned = -1;
    GLint joints = -1;
    GLint first_joint = -1;
    GLint weights = -1;
  };
  GLuint joints_ = 0;
  std::vector<Uniforms> programs_;
  Uniforms current_;
  GLint texture_unit_ = 1;
  GLsizei rows_ = 0;  // of the joint texture as allocated
  bool part_skinned_ = false;
  std::vector<glm::mat4> matrices_;  // the frame's, skin after skin
  std::vector<int> first_joint_;     // per draw of the frame, -1: not skinned
};

}  // namespace render
