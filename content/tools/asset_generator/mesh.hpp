// Meshes of the sculptures, built from primitives (boxes, cylinders and cones, spheres, tori)
// placed in a node's frame. Every vertex has a normal and texture coordinates; triangles wind
// counter-clockwise seen from outside, as glTF expects.
#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

namespace assetgen {

struct Vertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec2 uv{0.0f};
};

/// The triangles of one material.
struct Primitive {
  int material = 0;
  std::vector<Vertex> vertices;
  std::vector<std::uint16_t> indices;
};

/// Where a primitive sits in its node's frame: scaled, then turned, then moved.
struct Placement {
  glm::vec3 offset{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
};

/// Rotation by Euler angles in degrees (x, then y, then z, about the parent's axes).
glm::quat degrees(float x, float y, float z);

class Mesh {
 public:
  /// A box of `size` centred on the placement's offset.
  void box(int material, glm::vec3 size, const Placement& at = {});
  /// A cylinder or cone along +y from the offset: radius `bottom` at y = 0, `top` at `height`.
  /// A zero radius closes that end in a point. Zero segments: as many as its size needs.
  void cylinder(int material, float bottom, float top, float height, const Placement& at = {},
                int segments = 0);
  /// A sphere (an ellipsoid when the placement scales it); zero segments as for cylinders.
  void sphere(int material, float radius, const Placement& at = {}, int segments = 0,
              int rings = 0);
  /// A ring in the xz plane around the offset.
  void torus(int material, float major, float minor, const Placement& at = {}, int segments = 20,
             int sides = 8);
  /// A flat-shaded prism: the polygon `outline` (x, y, counter-clockwise) extruded `depth` along z,
  /// centred on z = 0. Wings, fins, plates.
  void slab(int material, const std::vector<glm::vec2>& outline, float depth,
            const Placement& at = {});

  const std::vector<Primitive>& primitives() const { return primitives_; }
  bool empty() const { return primitives_.empty(); }

 private:
  Primitive& primitive(int material);
  void add(int material, std::vector<Vertex> vertices, const std::vector<std::uint32_t>& indices,
           const Placement& at);

  std::vector<Primitive> primitives_;
};

}  // namespace assetgen
