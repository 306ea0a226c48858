// Model assets: the meshes and node tree of a 3D model file, decoded at load and shared by every
// component that names the file. Axes are the engine's (x right, y up, z forward); a loader
// converts from the file's own.
//
// Guarantees: every index of a primitive names one of its vertices and the index count is a
// multiple of 3; every number is finite; a node's parent comes before it in `nodes` and its
// mesh, if any, is one of `meshes`; a primitive's optional streams (second texture
// coordinates, tangents, skin weights, morph targets) hold one entry per vertex; a skin's joints
// are nodes of the model, its joint indices name one of them, its weights sum to one and its
// inverse bind matrices can be inverted. Loaders refuse anything else.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/visual/material.hpp"

namespace engine {

struct Vertex {
  Vec3 position{0.0f};
  Vec3 normal{0.0f, 1.0f, 0.0f};
  Vec2 uv{0.0f};
};

/// Up to four joints of the primitive's skin that move a vertex, with their weights.
struct SkinWeights {
  std::uint16_t joints[4] = {0, 0, 0, 0};  // indices into the skin's joints
  float weights[4] = {1.0f, 0.0f, 0.0f, 0.0f};
};

/// What one morph target adds to each vertex at full weight.
struct MorphTarget {
  std::vector<Vec3> positions;  // empty: the target moves no position
  std::vector<Vec3> normals;    // empty: the target turns no normal
};

/// The most morph targets a primitive may hold; a renderer blends the heaviest few.
inline constexpr std::size_t max_morph_targets = 64;

/// Triangles of one material.
struct MeshPrimitive {
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;  // three per triangle, counter-clockwise seen from the front
  Material material;
  std::vector<Vec2> uv1;          // TEXCOORD_1 per vertex, or empty
  std::vector<SkinWeights> skin;  // per vertex, or empty: not skinned
  std::vector<MorphTarget> targets;
  // Per vertex, or empty: xyz along the picture's u in the surface, w the handedness of the
  // bitangent (±1); from the file, or made for a normal map.
  std::vector<glm::vec4> tangents;
};

struct Mesh {
  std::string name;
  std::vector<MeshPrimitive> primitives;
  std::vector<float> weights;  // the morph targets' default weights, one per target
  std::size_t target_count() const {
    return primitives.empty() ? 0 : primitives.front().targets.size();
  }
};

/// The joints that bend a skinned mesh, as nodes of the model, each with the matrix that takes
/// the mesh from its bind pose into the joint's own space.
struct Skin {
  std::string name;
  std::vector<int> joints;               // indices into the model's nodes
  std::vector<glm::mat4> inverse_binds;  // one per joint
};

/// The most joints a skin may hold.
inline constexpr std::size_t max_skin_joints = 1024;

/// A node of the model's tree: it becomes a scene object under the model's object.
struct ModelNode {
  std::string name;  // unique among its siblings, without '/' or '#'
  int parent = -1;   // index into nodes, -1: a root of the model
  Vec3 position{0.0f};
  Quat rotation = identity_rotation();
  Vec3 scale{1.0f};
  int mesh = -1;                 // index into meshes, -1: none
  int skin = -1;                 // index into skins, -1: none; only with a mesh
  std::vector<float> weights{};  // the morph weights on this node, or empty: the mesh's
};

struct ModelAsset {
  std::string source;  // the file as authored
  std::vector<ModelNode> nodes;
  std::vector<Mesh> meshes;
  std::vector<Skin> skins;
};

using ModelAssetPtr = std::shared_ptr<const ModelAsset>;

/// The model's source, as the simulator shows the setting; "none" when empty.
std::string setting_text(const ModelAssetPtr& model);

}  // namespace engine
