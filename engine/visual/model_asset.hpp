// Model assets: the meshes and node tree of a 3D model file, decoded at load and shared by every
// component that names the file. Axes are the engine's (x right, y up, z forward); a loader
// converts from the file's own.
//
// Guarantees: every index of a primitive names one of its vertices and the index count is a
// multiple of 3; every number is finite; a node's parent comes before it in `nodes` and its
// mesh, if any, is one of `meshes`. Loaders refuse anything else.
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

/// Triangles of one material.
struct MeshPrimitive {
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;  // three per triangle, counter-clockwise seen from the front
  Material material;
  std::vector<Vec2> uv1;  // TEXCOORD_1 per vertex, or empty
  // Per vertex, or empty: xyz along the picture's u in the surface, w the handedness of the
  // bitangent (±1); from the file, or made for a normal map.
  std::vector<glm::vec4> tangents;
};

struct Mesh {
  std::string name;
  std::vector<MeshPrimitive> primitives;
};

/// A node of the model's tree: it becomes a scene object under the model's object.
struct ModelNode {
  std::string name;  // unique among its siblings, without '/' or '#'
  int parent = -1;   // index into nodes, -1: a root of the model
  Vec3 position{0.0f};
  Quat rotation = identity_rotation();
  Vec3 scale{1.0f};
  int mesh = -1;  // index into meshes, -1: none
};

struct ModelAsset {
  std::string source;  // the file as authored
  std::vector<ModelNode> nodes;
  std::vector<Mesh> meshes;
};

using ModelAssetPtr = std::shared_ptr<const ModelAsset>;

/// The model's source, as the simulator shows the setting; "none" when empty.
std::string setting_text(const ModelAssetPtr& model);

}  // namespace engine
