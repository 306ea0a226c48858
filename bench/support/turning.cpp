/*
 * Builds one moving hierarchy twice, from engine objects and as plain arrays, so the two can be
 * timed and compared. Both read the same placements and keys, and both find a parent by its index
 * in the list, so parents must come before their children. The bare side works out its slerp
 * constants once, then each frame advances its clock and updates locals and worlds in a single
 * pass. Either side gives its positions as x, y, z triples in placement order, ready for the
 * comparison at the end.
 */
#include "bench/support/turning.hpp"

#include <cmath>
#include <memory>

#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/playback/animation_controller.hpp"
#include "engine/playback/animation_player.hpp"

namespace bench {

namespace {

engine::Quat y_turn(float degrees) {
  return glm::angleAxis(glm::radians(degrees), engine::world_up);
}

engine::ControllerPtr keyframe_controller(engine::Log& log) {
  engine::NodeTrack position;
  position.property = engine::NodeTrack::Property::position;
  engine::NodeTrack rotation;
  rotation.property = engine::NodeTrack::Property::rotation;
  // Times and values are appended together, so index i in each list belongs to the same key.
  for (const shape::Key& k : shape::keys) {
    position.times.push_back(k.seconds);
    position.values.emplace_back(k.x, k.y, k.z);
    rotation.times.push_back(k.seconds);
    rotation.rotations.push_back(y_turn(k.y_degrees));
  }
  engine::AnimationControllerBuilder b(log);
  b.clip("Keys", shape::key_loop_seconds, {}, {position, rotation}).state("Keys", "Keys", true);
  return b.build();
}

}  // namespace

std::vector<engine::SceneObject*> build_work_scene(
    engine::Scene& scene, Work work, const std::vector<shape::Placement>& placements) {
  engine::World& world = scene.world();
  world.clock().set_frame_step(shape::frame_ms / 1000.0, world.log());
  const engine::ControllerPtr controller =
      work == Work::keyframes ? keyframe_controller(world.log()) : nullptr;
  std::vector<engine::SceneObject*> made;
  made.reserve(placements.size());
  for (const shape::Placement& p : placements) {
    // A negative parent marks a root; otherwise it indexes the objects made so far, so parent 2
    // must already have been created.
    engine::SceneObject* parent = p.parent < 0 ? nullptr : made[static_cast<std::size_t>(p.parent)];
    engine::SceneObject& o = scene.create_object("Object", parent);
    o.transform().set_local_position({p.x, p.y, p.z});
    if (work == Work::turning) {
      // Its default turn is shape::turn_degrees.
      o.add<Turner>();
    } else {
      o.add<engine::AnimationPlayer>().set_controller(controller);
    }
    made.push_back(&o);
  }
  return made;
}

std::vector<float> world_positions(const std::vector<engine::SceneObject*>& objects) {
  std::vector<float> out;
  out.reserve(objects.size() * 3);
  for (const engine::SceneObject* o : objects) {
    const engine::Vec3 p = o->transform().position();
    out.insert(out.end(), {p.x, p.y, p.z});
  }
  return out;
}

BareWork::BareWork(Work work, const std::vector<shape::Placement>& placements)
    : work_(work), step_(y_turn(shape::turn_degrees)) {
  for (const shape::Key& k : shape::keys)
    keys_.push_back({k.seconds, {k.x, k.y, k.z}, y_turn(k.y_degrees)});
  // The last key starts no segment, so it keeps its default turn and angle.
  for (std::size_t i = 0; i + 1 < keys_.size(); ++i) {
    BareKey& k = keys_[i];
    k.to = keys_[i + 1].rotation;
    float c = glm::dot(k.rotation, k.to);
    // A quaternion and its negative are the same rotation; flipping on a negative dot takes the
    // shorter arc. A dot of -0.9 becomes 0.9, an angle of about 0.45 rather than 2.69 radians.
    if (c < 0.0f) {
      k.to = -k.to;
      c = -c;
    }
    // The keys are far apart: no pair needs the linear blend.
    k.angle = std::acos(c);
    k.sin_angle = std::sin(k.angle);
  }
  nodes_.reserve(placements.size());
  for (const shape::Placement& p : placements)
    nodes_.push_back({glm::mat4(1.0f), engine::identity_rotation(), {p.x, p.y, p.z}, p.parent});
  // Our scene has run its first frame when the case starts.
  frame();
}

void BareWork::frame() {
  seconds_ += shape::frame_ms / 1000.0;
  const auto t = static_cast<float>(std::fmod(seconds_, double{shape::key_loop_seconds}));
  for (Node& n : nodes_) {
    if (work_ == Work::turning) {
      n.rotation = n.rotation * step_;
      // Rounding drifts the length of repeated products: renormalised, as ours is, when far.
      const float len2 = glm::dot(n.rotation, n.rotation);
      if (std::abs(len2 - 1.0f) > 4e-6f) n.rotation /= std::sqrt(len2);
    } else {
      // Stops at the last pair at the latest, so i + 1 stays in range: with four keys i ends at 2.
      // This needs at least two keys.
      std::size_t i = 0;
      while (i + 2 < keys_.size() && keys_[i + 1].seconds <= t) ++i;
      const BareKey& a = keys_[i];
      const BareKey& b = keys_[i + 1];
      // Keys at 1 s and 3 s with t at 1.5 s give a weight of 0.25.
      const float w = (t - a.seconds) / (b.seconds - a.seconds);
      n.position = glm::mix(a.position, b.position, w);
      // Slerp with what depends on the keys alone worked out once, as the builder does.
      n.rotation = (std::sin((1.0f - w) * a.angle) * a.rotation + std::sin(w * a.angle) * a.to) /
                   a.sin_angle;
    }
    glm::mat4 local = glm::mat4_cast(n.rotation);
    local[3] = glm::vec4(n.position, 1.0f);
    // The parent's world matrix is already this frame's, because parents come earlier in the
    // array.
    n.world = n.parent < 0 ? local : nodes_[static_cast<std::size_t>(n.parent)].world * local;
  }
}

std::vector<float> BareWork::world_positions() const {
  std::vector<float> out;
  out.reserve(nodes_.size() * 3);
  for (const Node& n : nodes_) out.insert(out.end(), {n.world[3].x, n.world[3].y, n.world[3].z});
  return out;
}

bool same_positions(const std::vector<float>& a, const std::vector<float>& b) {
  if (a.size() != b.size()) return false;
  // The negated comparison makes a NaN on either side count as a difference.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!(std::abs(a[i] - b[i]) <= 2e-3f)) return false;
  return true;
}

}  // namespace bench
