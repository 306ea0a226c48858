/*
 * Builds simple solids as triangle lists gathered by material. The shape methods compute vertices,
 * normals, texture coordinates and indices in an unplaced frame, counting from zero, and end by
 * handing them to add. That applies the placement and shifts the indices past what the material
 * already holds, so successive calls pile up in one list per material. Hard edges come from
 * repeating a corner's position with a different normal for each face.
 */
#include "content/tools/asset_generator/mesh.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <numbers>

namespace assetgen {
namespace {

constexpr float pi = std::numbers::pi_v<float>;

// Positive when b points counter-clockwise of a, zero when the two are parallel.
float cross2(glm::vec2 a, glm::vec2 b) {
  return a.x * b.y - a.y * b.x;
}

// Segments round a part of this radius (metres, after scaling): small parts need few.
int segments_for(float radius) {
  // The bounds are exclusive. A cylinder of radius 0.1 scaled by 0.5 counts as 0.05 and gets 10
  // segments.
  if (radius < 0.03f) return 6;
  if (radius < 0.08f) return 10;
  if (radius < 0.2f) return 14;
  return 18;
}

// Ear clipping of a simple counter-clockwise polygon.
std::vector<std::uint32_t> triangulate(const std::vector<glm::vec2>& poly) {
  // Corners not yet cut off, in outline order. A square 0, 1, 2, 3 first gives the triangle (3, 0,
  // 1), then the remaining (1, 2, 3).
  std::vector<std::uint32_t> left;
  for (std::uint32_t i = 0; i < poly.size(); ++i) left.push_back(i);
  std::vector<std::uint32_t> out;
  std::size_t guard = 0;
  while (left.size() > 3 && guard++ < poly.size() * poly.size()) {
    bool clipped = false;
    for (std::size_t i = 0; i < left.size(); ++i) {
      const std::uint32_t a = left[(i + left.size() - 1) % left.size()];
      const std::uint32_t b = left[i];
      const std::uint32_t c = left[(i + 1) % left.size()];
      // Only a strict left turn can be an ear; a straight or inward corner waits until cuts beside
      // it change its angle.
      if (cross2(poly[b] - poly[a], poly[c] - poly[b]) <= 0.0f) continue;
      bool ear = true;
      for (std::uint32_t k : left) {
        if (k == a || k == b || k == c) continue;
        const glm::vec2 p = poly[k];
        // A corner on the triangle's edge blocks the cut just as one inside it does.
        if (cross2(poly[b] - poly[a], p - poly[a]) >= 0.0f &&
            cross2(poly[c] - poly[b], p - poly[b]) >= 0.0f &&
            cross2(poly[a] - poly[c], p - poly[c]) >= 0.0f) {
          ear = false;
          break;
        }
      }
      if (!ear) continue;
      out.insert(out.end(), {a, b, c});
      left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
      break;
    }
    // A whole round without an ear, as with a clockwise square: the triangles found so far are
    // kept and the rest stays unfilled.
    if (!clipped) break;
  }
  if (left.size() == 3) out.insert(out.end(), {left[0], left[1], left[2]});
  return out;
}

}  // namespace

glm::quat degrees(float x, float y, float z) {
  const glm::quat qx = glm::angleAxis(glm::radians(x), glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(glm::radians(y), glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(glm::radians(z), glm::vec3(0, 0, 1));
  return qz * qy * qx;
}

// Finds the material's list or appends an empty one, so lists stand in order of first use. The
// reference lasts only until another material is appended, since the vector may then move its
// elements; add therefore fetches it afresh on each call.
Primitive& Mesh::primitive(int material) {
  for (Primitive& p : primitives_) {
    if (p.material == material) return p;
  }
  primitives_.push_back({material, {}, {}});
  return primitives_.back();
}

void Mesh::add(int material, std::vector<Vertex> vertices,
               const std::vector<std::uint32_t>& indices, const Placement& at) {
  Primitive& p = primitive(material);
  const glm::mat3 turn = glm::mat3_cast(at.rotation);
  // Taken before the new vertices go in: with 24 already stored, the shape's index 0 becomes 24.
  const auto base = static_cast<std::uint32_t>(p.vertices.size());
  for (Vertex& v : vertices) {
    v.position = at.offset + turn * (v.position * at.scale);
    // Dividing by the scale, not multiplying, keeps normals perpendicular to an unevenly stretched
    // surface. A sphere flattened in y gets normals tilted towards y. No scale component may be
    // zero.
    v.normal = glm::normalize(turn * (v.normal / at.scale));
    p.vertices.push_back(v);
  }
  // Stored in 16 bits, so within one mesh a material can address vertices only up to 65535.
  for (std::uint32_t i : indices) p.indices.push_back(static_cast<std::uint16_t>(base + i));
}

void Mesh::box(int material, glm::vec3 size, const Placement& at) {
  const glm::vec3 h = size * 0.5f;
  std::vector<Vertex> v;
  std::vector<std::uint32_t> idx;
  // Each face: normal, and two axes u, w with u x w = normal, so corners wind outward.
  const glm::vec3 faces[6][3] = {
      {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}};
  for (const auto& f : faces) {
    const auto b = static_cast<std::uint32_t>(v.size());
    const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (glm::vec2 c : corners) {
      const glm::vec3 p = (f[0] + f[1] * c.x + f[2] * c.y) * h;
      v.push_back({p, f[0], (c + glm::vec2(1.0f)) * 0.5f});
    }
    idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
  }
  add(material, std::move(v), idx, at);
}

void Mesh::cylinder(int material, float bottom, float top, float height, const Placement& at,
                    int segments) {
  if (segments <= 0) {
    // The scale is applied later, in add, so the segment count has to allow for it here.
    segments = segments_for(std::max(bottom, top) * std::max(at.scale.x, at.scale.z));
  }
  std::vector<Vertex> v;
  std::vector<std::uint32_t> idx;
  // The height must not be zero. Narrowing from 0.2 to 0 over a height of 0.4 gives 0.5, and equal
  // radii give level normals.
  const float slope = (bottom - top) / height;  // normal tilts up when narrowing
  // One column more than there are segments: the last repeats the first position with u = 1
  // instead of 0, or the closing strip would run the texture backwards.
  for (int i = 0; i <= segments; ++i) {
    const float u = static_cast<float>(i) / static_cast<float>(segments);
    const float a = u * 2.0f * pi;
    const glm::vec3 dir{std::sin(a), 0.0f, std::cos(a)};
    const glm::vec3 n = glm::normalize(glm::vec3(dir.x, slope, dir.z));
    v.push_back({dir * bottom, n, {u, 0.0f}});
    v.push_back({dir * top + glm::vec3(0, height, 0), n, {u, 1.0f}});
  }
  for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
    const std::uint32_t b = i * 2;
    idx.insert(idx.end(), {b, b + 2, b + 1, b + 1, b + 2, b + 3});
  }
  for (int end = 0; end < 2; ++end) {
    const float r = end == 0 ? bottom : top;
    if (r <= 0.0f) continue;
    const float y = end == 0 ? 0.0f : height;
    const glm::vec3 n{0.0f, end == 0 ? -1.0f : 1.0f, 0.0f};
    const auto centre = static_cast<std::uint32_t>(v.size());
    v.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
    for (int i = 0; i <= segments; ++i) {
      const float a = static_cast<float>(i) / static_cast<float>(segments) * 2.0f * pi;
      const glm::vec2 d{std::sin(a), std::cos(a)};
      v.push_back({{d.x * r, y, d.y * r}, n, d * 0.5f + glm::vec2(0.5f)});
    }
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
      const std::uint32_t a = centre + 1 + i;
      if (end == 0) {
        // Seen from below the ring runs clockwise, so the bottom cap swaps two corners to face
        // outward.
        idx.insert(idx.end(), {centre, a + 1, a});
      } else {
        idx.insert(idx.end(), {centre, a, a + 1});
      }
    }
  }
  add(material, std::move(v), idx, at);
}

void Mesh::sphere(int material, float radius, const Placement& at, int segments, int rings) {
  if (segments <= 0) {
    segments = segments_for(radius * std::max({at.scale.x, at.scale.y, at.scale.z}));
  }
  if (rings <= 0) rings = std::max(4, segments * 2 / 3);
  std::vector<Vertex> v;
  std::vector<std::uint32_t> idx;
  for (int r = 0; r <= rings; ++r) {
    const float vv = static_cast<float>(r) / static_cast<float>(rings);
    const float polar = vv * pi;  // 0 at the top
    for (int s = 0; s <= segments; ++s) {
      const float u = static_cast<float>(s) / static_cast<float>(segments);
      const float a = u * 2.0f * pi;
      const glm::vec3 n{std::sin(polar) * std::sin(a), std::cos(polar),
                        std::sin(polar) * std::cos(a)};
      v.push_back({n * radius, n, {u, vv}});
    }
  }
  const auto row = static_cast<std::uint32_t>(segments + 1);
  for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(rings); ++r) {
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
      const std::uint32_t a = r * row + s;
      const std::uint32_t b = a + row;
      // A whole row of vertices meets in one point at each pole, so a triangle with two corners
      // there has no area and is left out.
      if (r != 0) idx.insert(idx.end(), {a, b, a + 1});
      if (r + 1 != static_cast<std::uint32_t>(rings)) idx.insert(idx.end(), {a + 1, b, b + 1});
    }
  }
  add(material, std::move(v), idx, at);
}

void Mesh::torus(int material, float major, float minor, const Placement& at, int segments,
                 int sides) {
  std::vector<Vertex> v;
  std::vector<std::uint32_t> idx;
  for (int i = 0; i <= segments; ++i) {
    const float u = static_cast<float>(i) / static_cast<float>(segments);
    const float a = u * 2.0f * pi;
    const glm::vec3 dir{std::sin(a), 0.0f, std::cos(a)};
    for (int j = 0; j <= sides; ++j) {
      const float w = static_cast<float>(j) / static_cast<float>(sides);
      const float b = w * 2.0f * pi;
      // The tube's circle lies in the plane of dir and y: b = 0 points away from the ring's
      // centre, a quarter turn points up.
      const glm::vec3 n = dir * std::cos(b) + glm::vec3(0, std::sin(b), 0);
      v.push_back({dir * major + n * minor, n, {u, w}});
    }
  }
  const auto row = static_cast<std::uint32_t>(sides + 1);
  for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(sides); ++j) {
      const std::uint32_t a = i * row + j;
      const std::uint32_t b = a + row;
      idx.insert(idx.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
  }
  add(material, std::move(v), idx, at);
}

void Mesh::slab(int material, const std::vector<glm::vec2>& outline, float depth,
                const Placement& at) {
  std::vector<Vertex> v;
  std::vector<std::uint32_t> idx;
  const std::vector<std::uint32_t> caps = triangulate(outline);
  const float h = depth * 0.5f;
  const auto n = static_cast<std::uint32_t>(outline.size());
  for (int side = 0; side < 2; ++side) {
    const float z = side == 0 ? h : -h;
    const auto b = static_cast<std::uint32_t>(v.size());
    for (glm::vec2 p : outline) v.push_back({{p.x, p.y, z}, {0, 0, side == 0 ? 1.0f : -1.0f}, p});
    for (std::size_t i = 0; i < caps.size(); i += 3) {
      if (side == 0) {
        idx.insert(idx.end(), {b + caps[i], b + caps[i + 1], b + caps[i + 2]});
      } else {
        // From behind the outline runs clockwise, hence the swapped corners.
        idx.insert(idx.end(), {b + caps[i], b + caps[i + 2], b + caps[i + 1]});
      }
    }
  }
  for (std::uint32_t i = 0; i < n; ++i) {
    const glm::vec2 a = outline[i];
    const glm::vec2 c = outline[(i + 1) % n];
    const glm::vec2 e = c - a;
    // For a counter-clockwise outline, an edge turned a quarter to the right points outward: (1,
    // 0) gives (0, -1). Neighbouring points must differ, as an edge of zero length has no
    // direction to normalise.
    const glm::vec3 normal = glm::normalize(glm::vec3(e.y, -e.x, 0.0f));
    const auto b = static_cast<std::uint32_t>(v.size());
    v.push_back({{a.x, a.y, h}, normal, {0, 0}});
    v.push_back({{c.x, c.y, h}, normal, {1, 0}});
    v.push_back({{c.x, c.y, -h}, normal, {1, 1}});
    v.push_back({{a.x, a.y, -h}, normal, {0, 1}});
    idx.insert(idx.end(), {b, b + 3, b + 2, b, b + 2, b + 1});
  }
  add(material, std::move(v), idx, at);
}

}  // namespace assetgen
