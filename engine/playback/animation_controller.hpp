// Animation controllers: the authored, immutable description that animation players run.
//
// A controller holds clips (name, length, optional pose keys for the player's own object,
// optional node tracks for the objects under it) in authored order, states (a
// name, an id hashed from the name, a clip, a loop flag, a layer), the rest state of every
// layer and events (bindings run when a state's normalized time is crossed). It is made once
// by AnimationControllerBuilder and shared by every player that runs it.
//
// Guarantees: every clip length is finite and at least min_clip_length, so a normalized time
// is never NaN or infinite; every state names an existing clip and layer; state names and ids
// are unique; pose keys are sorted by time and finite; a node track has at least one key, its
// times ascend and every value is finite. The builder refuses or clamps anything else with a
// logged error.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/binding.hpp"
#include "engine/core/math.hpp"

namespace engine {

class Log;

/// The id of a state of that name: the 32-bit FNV-1a hash of its bytes, as a signed integer.
constexpr std::int32_t animation_state_id(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  for (char c : name) {
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 16777619u;
  }
  return static_cast<std::int32_t>(hash);
}

/// The shortest clip: zero, negative and non-finite lengths are clamped to it.
inline constexpr double min_clip_length = 0.001;

/// A pose of the animated object at a normalized time of its clip.
struct PoseKey {
  float time = 0.0f;            // normalized, 0..1
  Vec3 rotation_degrees{0.0f};  // local rotation as Euler angles (x, y, z)
  Vec3 scale{1.0f};             // local scale
};

/// The local rotation and scale a clip gives its object.
struct Pose {
  Quat rotation = identity_rotation();
  Vec3 scale{1.0f};
};

/// What a blend between two neighbouring rotation keys works out from the keys alone (the steps
/// of glm::slerp that do not depend on the blend), so that sampling between them costs two sines.
struct RotationSpan {
  Quat to;                 // the later key, negated when that is the shorter way round
  float angle = 0.0f;      // between the keys
  float sin_angle = 0.0f;  // 0: so close that the blend is linear
};

/// The keys of one property of one object under the player's object (a node of a model), in
/// seconds from the start of the clip. Keys blend linearly (rotations along the shorter arc),
/// hold until the next (step), or follow a cubic Hermite spline through each key's value with
/// its in- and out-tangent (rotations renormalised), as glTF's interpolations do.
struct NodeTrack {
  enum class Property : std::uint8_t { position, rotation, scale, weights };
  enum class Blend : std::uint8_t { linear, step, cubic };

  std::string target;  // path below the player's object ("Body/Arm"); empty: the object itself
  Property property = Property::position;
  bool step = false;            // each key holds until the next instead of blending into it
  bool cubic = false;           // the keys carry tangents and blend along a cubic spline
  std::vector<float> times;     // seconds, ascending
  std::vector<Quat> rotations;  // for rotation tracks, one per time
  std::vector<Vec3> values;     // for position and scale tracks, one per time
  /// For weights tracks: `width` morph weights per time, back to back.
  std::vector<float> weights;
  std::size_t width = 0;
  /// For cubic tracks, per time its in-tangent then its out-tangent, of the track's kind
  /// (rotations as (x, y, z, w) in a Quat, weights `width` each).
  std::vector<Quat> rotation_tangents;
  std::vector<Vec3> tangents;
  std::vector<float> weight_tangents;
  /// Per rotation key but the last, worked out by the builder (empty in a track made by hand:
  /// sampling then blends from the keys alone, to the same result).
  std::vector<RotationSpan> spans;
  /// Its keys fall at the same times, and blend alike, as those of the track before it in its
  /// clip (a model's position and rotation of a node, often): where a sample falls among them
  /// is found once for both. Set by the builder.
  bool same_times_as_previous = false;

  /// Where `seconds` falls: the key before it and the weight of the one after it.
  struct Place {
    std::size_t key = 0;
    float weight = 0.0f;
  };
  Place place(float seconds) const;

  /// The value at `seconds`, held before the first key and after the last.
  Vec3 sample_vector(float seconds) const { return vector_at(place(seconds)); }
  Quat sample_rotation(float seconds) const { return rotation_at(place(seconds)); }
  /// The same, at a place found already (by this track or one of the same times). Inline: a
  /// rotation handed back from a call crosses memory in two halves, which stalls the reader.
  Vec3 vector_at(Place at) const;
  Quat rotation_at(Place at) const;
  /// The morph weights at a place, into `out` (resized to `width`).
  void weights_at(Place at, std::vector<float>& out) const;
  Blend blend() const { return cubic ? Blend::cubic : step ? Blend::step : Blend::linear; }

 private:
  /// The seconds between key `i` and the next, for the spline's tangents.
  float span(std::size_t i) const { return times[i + 1] - times[i]; }
  Vec3 cubic_vector(Place at) const;
  Quat cubic_rotation(Place at) const;
};

/// The four weights of a cubic Hermite spline at `t` (0..1) between two keys: of the first
/// value, its out-tangent (times the span), the second value and its in-tangent (times the span).
struct HermiteWeights {
  float from, from_tangent, to, to_tangent;
};
inline HermiteWeights hermite(float t) {
  const float t2 = t * t;
  const float t3 = t2 * t;
  return {2.0f * t3 - 3.0f * t2 + 1.0f, t3 - 2.0f * t2 + t, -2.0f * t3 + 3.0f * t2, t3 - t2};
}

inline Vec3 NodeTrack::vector_at(Place at) const {
  if (values.empty()) return Vec3(0.0f);
  const std::size_t i = at.key;
  const float w = at.weight;
  if (w == 0.0f) return values[i];
  if (cubic) return cubic_vector(at);
  return glm::mix(values[i], values[i + 1], w);
}

inline Quat NodeTrack::rotation_at(Place at) const {
  if (rotations.empty()) return identity_rotation();
  const std::size_t i = at.key;
  const float w = at.weight;
  if (w == 0.0f) return rotations[i];
  if (cubic) return cubic_rotation(at);
  if (spans.size() + 1 != rotations.size()) return glm::slerp(rotations[i], rotations[i + 1], w);
  // glm::slerp's last steps, in its order, so that the result is the same to the bit.
  const Quat& x = rotations[i];
  const RotationSpan& span = spans[i];
  const Quat& z = span.to;
  if (span.sin_angle == 0.0f)
    return Quat(glm::mix(x.w, z.w, w), glm::mix(x.x, z.x, w), glm::mix(x.y, z.y, w),
                glm::mix(x.z, z.z, w));
  return (std::sin((1.0f - w) * span.angle) * x + std::sin(w * span.angle) * z) / span.sin_angle;
}

struct AnimationClip {
  std::string name;
  double length = 1.0;  // seconds of one pass
  std::vector<PoseKey> keys;
  /// Each key's rotation as a quaternion, worked out once by the builder (empty in a clip
  /// made by hand: sample() then works them out itself).
  std::vector<Quat> key_rotations;
  std::vector<NodeTrack> tracks;
  /// Every node track holds one value throughout: the clip poses its nodes alike at any time
  /// (a model at rest). Set by the builder.
  bool tracks_still = false;

  bool has_pose() const { return !keys.empty(); }
  /// The pose at `phase` (0..1), linearly between keys, held before the first and after the
  /// last. Only meaningful when has_pose().
  Pose sample(double phase) const;
};

struct AnimationState {
  std::string name;
  std::int32_t id = 0;
  int clip = 0;  // index into the controller's clips
  bool loop = false;
  int layer = 0;
};

struct AnimationEvent {
  int state = 0;      // index into the controller's states
  float time = 0.0f;  // normalized, 0..1
  Bindings bindings;
};

class AnimationController {
 public:
  const std::vector<AnimationClip>& clips() const { return clips_; }
  const std::vector<AnimationState>& states() const { return states_; }
  /// Sorted by state, then by time.
  const std::vector<AnimationEvent>& events() const { return events_; }
  /// At least 1; layer 0 is the base layer.
  int layer_count() const { return static_cast<int>(rest_states_.size()); }
  /// The state index each layer starts in, or -1 for a layer without states.
  int rest_state(int layer) const;
  /// Some clip carries node tracks.
  bool has_tracks() const { return has_tracks_; }

  /// The index of the state of that name or id, or -1.
  int state_index(std::string_view name) const;
  int state_index(std::int32_t id) const;
  const AnimationState* find_state(std::string_view name) const;
  const AnimationState* find_state(std::int32_t id) const;
  const AnimationClip& clip_of(const AnimationState& state) const {
    return clips_[static_cast<std::size_t>(state.clip)];
  }

 private:
  friend class AnimationControllerBuilder;

  std::vector<AnimationClip> clips_;
  std::vector<AnimationState> states_;
  std::vector<AnimationEvent> events_;
  std::vector<int> rest_states_;
  bool has_tracks_ = false;
};

/// Makes a controller in a few calls:
///
///   AnimationControllerBuilder b(log);
///   b.clip("Idle", 2.0).clip("Spin", 4.0, {{0, {0, 0, 0}}, {1, {0, 360, 0}}});
///   b.state("Idle", "Idle", true).state("Spin", "Spin").rest("Idle");
///   auto controller = b.build();
///
/// Each call checks what it is given and logs an error for what it refuses or clamps.
class AnimationControllerBuilder {
 public:
  explicit AnimationControllerBuilder(Log& log) : log_(log) {}

  /// Adds a clip; a bad length is clamped to min_clip_length, bad keys and bad tracks are
  /// dropped, a repeated name is refused.
  AnimationControllerBuilder& clip(std::string name, double length, std::vector<PoseKey> keys = {},
                                   std::vector<NodeTrack> tracks = {});
  /// Adds a state of a clip on a layer; refused for an unknown clip, a negative layer or a
  /// name (or id) already taken.
  AnimationControllerBuilder& state(std::string name, std::string_view clip, bool loop = false,
                                    int layer = 0);
  /// Makes a state the rest state of its layer (by default the layer's first state).
  AnimationControllerBuilder& rest(std::string_view state);
  /// Runs `bindings` when the state's normalized time crosses `time` (clamped to 0..1).
  AnimationControllerBuilder& event(std::string_view state, float time, Bindings bindings);
  /// Makes at least this many layers, even if the upper ones hold no state yet.
  AnimationControllerBuilder& layers(int count);

  /// The finished controller; the builder may be used again afterwards.
  std::shared_ptr<const AnimationController> build() const;

 private:
  Log& log_;
  AnimationController made_;
  std::vector<int> rest_choice_;  // per layer, -1: the first state of the layer
  int layer_count_ = 1;
};

}  // namespace engine
