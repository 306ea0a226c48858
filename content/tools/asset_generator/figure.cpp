/*
 * Holds a figure as a flat list of nodes linked by parent index, and produces poses from it. A
 * pose starts as a copy of the rest transforms; a motion then adjusts that copy, leaving the
 * figure unchanged. Settling is the exception, as it writes the adjusted transforms back as the
 * new rest. The timing functions at the end give motions smooth weights from a time in seconds.
 */
#include "content/tools/asset_generator/figure.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <numbers>

namespace assetgen {

Pose::Pose(const std::vector<Node>& nodes) {
  nodes_.reserve(nodes.size());
  for (const Node& n : nodes) {
    nodes_.push_back(n.rest);
    parents_.push_back(n.parent);
  }
}

// Walks up the parents on each call, so it reflects changes made to the pose so far. A negative
// parent ends the walk.
glm::mat4 Pose::world(int n) const {
  if (n < 0) return glm::mat4(1.0f);
  const Trs& t = nodes_[static_cast<std::size_t>(n)];
  const glm::mat4 local = glm::translate(glm::mat4(1.0f), t.translation) *
                          glm::mat4_cast(t.rotation) * glm::scale(glm::mat4(1.0f), t.scale);
  return world(parents_[static_cast<std::size_t>(n)]) * local;
}

void Pose::turn(int n, float x, float y, float z) {
  Trs& node = nodes_[static_cast<std::size_t>(n)];
  // Multiplying on the right turns the node about its own current axes and leaves its position
  // alone.
  node.rotation = glm::normalize(node.rotation * degrees(x, y, z));
}

// The pivot is in the parent's space, and both position and rotation are turned about the parent's
// axes.
void Pose::swing(int n, glm::vec3 pivot, float x, float y, float z) {
  Trs& node = nodes_[static_cast<std::size_t>(n)];
  const glm::quat r = degrees(x, y, z);
  node.translation = pivot + r * (node.translation - pivot);
  node.rotation = glm::normalize(r * node.rotation);
}

void Pose::set_rotation(int n, glm::quat rotation) {
  nodes_[static_cast<std::size_t>(n)].rotation = glm::normalize(rotation);
}

void Pose::move(int n, glm::vec3 offset) {
  nodes_[static_cast<std::size_t>(n)].translation += offset;
}

void Pose::stretch(int n, glm::vec3 factor) {
  nodes_[static_cast<std::size_t>(n)].scale *= factor;
}

// Approximates sRGB decoding with a power of 2.2: a channel of 0x80 becomes about 0.22. Alpha is
// passed through unchanged.
glm::vec4 linear(std::uint32_t hex, float alpha) {
  const auto channel = [&](int shift) {
    return std::pow(static_cast<float>((hex >> shift) & 0xffu) / 255.0f, 2.2f);
  };
  return {channel(16), channel(8), channel(0), alpha};
}

int Figure::add_material(Material m) {
  materials.push_back(std::move(m));
  return static_cast<int>(materials.size()) - 1;
}

int Figure::add_texture(Texture t) {
  textures.push_back(std::move(t));
  return static_cast<int>(textures.size()) - 1;
}

int Figure::add_node(std::string node_name, int parent, glm::vec3 at, glm::quat turn) {
  Node n;
  n.name = std::move(node_name);
  n.parent = parent;
  n.rest.translation = at;
  n.rest.rotation = turn;
  nodes.push_back(std::move(n));
  return static_cast<int>(nodes.size()) - 1;
}

// Everything defined relative to the rest pose shifts with it, so settle before relying on rest
// positions.
void Figure::settle(const std::function<void(Pose&)>& change) {
  Pose p(nodes);
  change(p);
  for (std::size_t i = 0; i < nodes.size(); ++i) nodes[i].rest = p.nodes()[i];
}

std::pair<float, float> Figure::rest_extent() const {
  const Pose rest(nodes);
  float low = 0.0f;
  float high = 0.0f;
  // The first vertex sets both limits, so a figure entirely above zero is measured correctly; one
  // without vertices gives {0, 0}.
  bool first = true;
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    const glm::mat4 world = rest.world(static_cast<int>(n));
    for (const Primitive& p : nodes[n].mesh.primitives()) {
      for (const Vertex& v : p.vertices) {
        const float y = (world * glm::vec4(v.position, 1.0f)).y;
        low = first ? y : std::min(low, y);
        high = first ? y : std::max(high, y);
        first = false;
      }
    }
  }
  return {low, high};
}

Pose Figure::pose(std::size_t clip, float t) const {
  Pose p(nodes);
  // An unknown clip index or a clip without a motion yields the rest pose.
  if (clip < clips.size() && clips[clip].motion) clips[clip].motion(t, clips[clip].length, p);
  return p;
}

float ramp(float t, float from, float to) {
  // An empty or reversed interval becomes a step at to, which also avoids dividing by zero.
  if (to <= from) return t >= to ? 1.0f : 0.0f;
  const float x = std::clamp((t - from) / (to - from), 0.0f, 1.0f);
  return x * x * (3.0f - 2.0f * x);
}

float envelope(float t, float length, float in, float out) {
  // If the two fades overlap, their product never reaches 1.
  return ramp(t, 0.0f, in) * (1.0f - ramp(t, length - out, length));
}

float wave(float t, float period, float phase) {
  // Phase is counted in periods, so -0.25 starts the wave at -1.
  return std::sin(2.0f * std::numbers::pi_v<float> * (t / period + phase));
}

// Points must be in ascending time. Each segment eases in and out, so the value comes to rest at
// every key: between {0.2, 0} and {1.4, 1}, time 0.8 gives 0.5.
float keys(float t, std::initializer_list<std::pair<float, float>> points) {
  const auto* first = points.begin();
  if (points.size() == 0) return 0.0f;
  if (t <= first->first) return first->second;
  for (const auto* p = first + 1; p != points.end(); ++p) {
    const auto& before = *(p - 1);
    if (t <= p->first) {
      return before.second + (p->second - before.second) * ramp(t, before.first, p->first);
    }
  }
  return (points.end() - 1)->second;
}

}  // namespace assetgen
