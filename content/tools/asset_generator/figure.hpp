// A sculpture as the generator builds it before writing it out: a node hierarchy with meshes
// and materials, and clips that move the nodes over time. A clip is a function of time that
// poses the figure; sampling turns it into the keyframes of the model file.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <utility>
#include <vector>

#include "content/tools/asset_generator/mesh.hpp"

namespace assetgen {

/// A colour written as sRGB hex, as the linear factor glTF materials take.
glm::vec4 linear(std::uint32_t hex, float alpha = 1.0f);

struct Material {
  std::string name;
  glm::vec4 color{1.0f};  // base colour, linear factor as glTF takes it
  float roughness = 0.8f;
  float metallic = 0.0f;
  int texture = -1;         // index into Figure::textures, or -1
  int normal_texture = -1;  // tangent-space normals, or -1
  float normal_scale = 1.0f;
  // Occlusion in red, roughness in green, metalness in blue (one picture for both slots).
  int orm_texture = -1;
  glm::vec3 emissive{0.0f};  // linear
  float emissive_strength = 1.0f;
};

struct Texture {
  std::string name;
  std::vector<std::uint8_t> png;
};

/// A node's local transform.
struct Trs {
  glm::vec3 translation{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
};

struct Node {
  std::string name;
  int parent = -1;
  Trs rest;
  Mesh mesh;
};

/// The figure's nodes at one moment, starting from the rest pose; motions change it in place.
class Pose {
 public:
  explicit Pose(const std::vector<Node>& nodes);

  /// Turns node `n` about its own joint by Euler angles in degrees, after what it already has.
  void turn(int n, float x, float y, float z);
  /// Turns node `n` by Euler angles in degrees about `pivot`, a point of its parent's frame.
  void swing(int n, glm::vec3 pivot, float x, float y, float z);
  /// Moves node `n` in its parent's frame.
  void move(int n, glm::vec3 offset);
  /// Scales node `n` by `factor` on each axis.
  void stretch(int n, glm::vec3 factor);

  /// Sets node `n`'s local rotation outright.
  void set_rotation(int n, glm::quat rotation);
  const Trs& at(int n) const { return nodes_[static_cast<std::size_t>(n)]; }
  const std::vector<Trs>& nodes() const { return nodes_; }
  int parent(int n) const { return parents_[static_cast<std::size_t>(n)]; }
  /// Node `n`'s frame in the figure's (root parent's) space; -1 gives the identity.
  glm::mat4 world(int n) const;

 private:
  std::vector<Trs> nodes_;
  std::vector<int> parents_;
};

/// Poses the figure at `t` seconds into a clip of `length` seconds.
using Motion = std::function<void(float t, float length, Pose& pose)>;

struct Clip {
  std::string name;
  float length = 0.0f;
  Motion motion;
};

struct Figure {
  std::string name;
  std::vector<Material> materials;
  std::vector<Texture> textures;
  std::vector<Node> nodes;  // nodes[0] is the root, at rest at identity
  std::vector<Clip> clips;
  /// Written as one skinned mesh over the nodes as joints, its parts bending at their joints,
  /// instead of a rigid mesh on each node.
  bool skinned = false;

  int add_material(Material m);
  int add_texture(Texture t);
  /// Adds a node under `parent` at rest translation `at`; returns its index.
  int add_node(std::string name, int parent, glm::vec3 at, glm::quat turn = {1, 0, 0, 0});
  Mesh& mesh(int node) { return nodes[static_cast<std::size_t>(node)].mesh; }

  /// Bakes a change of pose into the rest pose: a crouch, hands on a rope.
  void settle(const std::function<void(Pose&)>& change);
  /// The lowest and highest point of the figure's meshes in the rest pose.
  std::pair<float, float> rest_extent() const;
  /// The figure's pose `t` seconds into clip `clip`.
  Pose pose(std::size_t clip, float t) const;
};

// Shapes of motion over time, for writing clips.

/// 0 before `from`, 1 after `to`, smooth in between.
float ramp(float t, float from, float to);
/// 1 in the middle of the clip, easing from 0 over `in` seconds and back to 0 over the last `out`.
float envelope(float t, float length, float in, float out);
/// sin of a full turn every `period` seconds, shifted by `phase` turns.
float wave(float t, float period, float phase = 0.0f);
/// A value through (time, value) keys, smooth between keys and held outside them.
float keys(float t, std::initializer_list<std::pair<float, float>> points);

}  // namespace assetgen
