/*
 * Checks and prepares authored animation data once, then answers samples from it cheaply. The
 * builder collects clips, states and events in one controller under construction, and each call
 * looks up what earlier calls added, so a clip must come before its states and a state before its
 * rest choice and events. build() copies that collection, settles the rest states and sorts the
 * events. Sampling goes through two paths: a clip's pose keys by normalized phase, and its node
 * tracks by seconds, where place() finds the key and weight that the value readers then blend.
 */
#include "engine/playback/animation_controller.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.hpp"

namespace engine {

namespace {

Pose pose_of(const PoseKey& key) {
  return Pose{Quat(glm::radians(key.rotation_degrees)), key.scale};
}

// Compares bytes, so 0.0 and -0.0 count as different; that only loses the shortcut for a still
// clip and never claims stillness wrongly. An empty vector passes, because the lambda that reads
// front() is never run.
template <class V>
bool all_alike(const std::vector<V>& values) {
  return std::all_of(values.begin(), values.end(),
                     [&](const V& v) { return std::memcmp(&v, &values.front(), sizeof(V)) == 0; });
}

bool holds_one_value(const NodeTrack& t) {
  // Equal keys are not enough on a cubic track: nonzero tangents can swing the curve away and back
  // between them.
  if (t.cubic && (t.times.size() > 1)) return false;
  if (t.property == NodeTrack::Property::weights) {
    // Each later key's block of `width` weights is compared with the first block.
    for (std::size_t k = 1; k < t.times.size(); ++k)
      if (!std::equal(t.weights.begin(), t.weights.begin() + static_cast<std::ptrdiff_t>(t.width),
                      t.weights.begin() + static_cast<std::ptrdiff_t>(k * t.width)))
        return false;
    return true;
  }
  // The vector that the track's property does not use is normally empty and so counts as alike.
  return all_alike(t.rotations) && all_alike(t.values);
}

}  // namespace

// Blends the Euler angles themselves, not quaternions, so authored full turns survive: between
// keys of 0 and 360 degrees, a quarter of the way gives 90 degrees, while a quaternion blend would
// see two equal rotations and stand still.
Pose AnimationClip::sample(double phase) const {
  if (keys.empty()) return Pose{};
  const float t = static_cast<float>(std::clamp(phase, 0.0, 1.0));
  // Held keys are the common case (a clip at rest): their rotation is ready.
  const bool prepared = key_rotations.size() == keys.size();
  if (t <= keys.front().time)
    return prepared ? Pose{key_rotations.front(), keys.front().scale} : pose_of(keys.front());
  if (t >= keys.back().time)
    return prepared ? Pose{key_rotations.back(), keys.back().scale} : pose_of(keys.back());
  // Keys are sorted; find the pair around t.
  auto after = std::upper_bound(keys.begin(), keys.end(), t,
                                [](float v, const PoseKey& k) { return v < k.time; });
  // The two early returns leave t strictly between the first and last key times, so `after` is
  // neither begin() nor end() and both neighbours exist. Of keys at the same time, the last one
  // becomes `a`.
  const PoseKey& b = *after;
  const PoseKey& a = *(after - 1);
  const float span = b.time - a.time;
  const float w = span > 0.0f ? (t - a.time) / span : 1.0f;
  const Vec3 euler = glm::mix(a.rotation_degrees, b.rotation_degrees, w);
  return Pose{Quat(glm::radians(euler)), glm::mix(a.scale, b.scale, w)};
}

namespace {

// The key before `seconds` and the weight of the one after it.
std::pair<std::size_t, float> bracket(const std::vector<float>& times, float seconds, bool step) {
  // A nonzero weight promises that a key follows the one returned; the readers rely on this when
  // they touch key + 1. Times before the first key, from the last key on, and in tracks of fewer
  // than two keys therefore give weight 0.
  if (times.size() < 2 || seconds <= times.front()) return {0, 0.0f};
  if (seconds >= times.back()) return {times.size() - 1, 0.0f};
  // For times 0, 0.5 and 2 and a sample at 1.25 s, `after` is the third key, i is 1 and the weight
  // is 0.75 / 1.5 = 0.5. Where inner keys share a time, a sample exactly there takes the last of
  // them.
  const auto after = std::upper_bound(times.begin(), times.end(), seconds);
  const auto i = static_cast<std::size_t>(after - times.begin()) - 1;
  const float span = times[i + 1] - times[i];
  if (step || span <= 0.0f) return {i, 0.0f};
  return {i, (seconds - times[i]) / span};
}

bool all_finite(const std::vector<float>& v) {
  return std::all_of(v.begin(), v.end(), [](float f) { return std::isfinite(f); });
}

// Accepts only tracks whose vectors are long enough for the unchecked indexing done while
// sampling. Equal neighbouring times pass; only descending ones are refused.
bool good_track(const NodeTrack& t) {
  const bool rotation = t.property == NodeTrack::Property::rotation;
  const bool weights = t.property == NodeTrack::Property::weights;
  if (t.times.empty()) return false;
  const std::size_t keys = t.times.size();
  if (weights) {
    // Divides instead of multiplying keys by width, which could overflow. With 3 keys of width 2,
    // 7 weights give 7 / 2 = 3 but leave a remainder of 1, so the track is refused.
    if (t.width == 0 || t.weights.size() / t.width != keys || t.weights.size() % t.width != 0 ||
        !all_finite(t.weights))
      return false;
    if (t.cubic &&
        (t.weight_tangents.size() / 2 / t.width != keys ||
         t.weight_tangents.size() % (2 * t.width) != 0 || !all_finite(t.weight_tangents)))
      return false;
  } else {
    const std::size_t count = rotation ? t.rotations.size() : t.values.size();
    if (count != keys) return false;
    if (t.cubic && (rotation ? t.rotation_tangents.size() : t.tangents.size()) != 2 * keys)
      return false;
    for (const Quat& q : t.rotation_tangents)
      if (!is_finite(q)) return false;
    for (const Vec3& v : t.tangents)
      if (!is_finite(v)) return false;
  }
  for (std::size_t i = 0; i < keys; ++i) {
    if (!std::isfinite(t.times[i]) || (i > 0 && t.times[i] < t.times[i - 1])) return false;
    if (weights) continue;
    // A rotation of almost no length has no direction to keep when the builder normalizes it.
    if (rotation ? !is_finite(t.rotations[i]) || glm::length(t.rotations[i]) < 1e-6f
                 : !is_finite(t.values[i]))
      return false;
  }
  return true;
}

}  // namespace

NodeTrack::Place NodeTrack::place(float seconds) const {
  const auto [i, w] = bracket(times, seconds, step);
  return {i, w};
}

// Needs a place with a nonzero weight, as vector_at() ensures, since it reads the next key.
// Tangents are per second, so each is scaled by the span. Between keys 1 and 2 it uses tangent 3
// (out of key 1) and tangent 4 (into key 2).
Vec3 NodeTrack::cubic_vector(Place at) const {
  const std::size_t i = at.key;
  const HermiteWeights h = hermite(at.weight);
  const float dt = span(i);
  return h.from * values[i] + h.from_tangent * dt * tangents[2 * i + 1] + h.to * values[i + 1] +
         h.to_tangent * dt * tangents[2 * (i + 1)];
}

Quat NodeTrack::cubic_rotation(Place at) const {
  const std::size_t i = at.key;
  const HermiteWeights h = hermite(at.weight);
  const float dt = span(i);
  const Quat q = h.from * rotations[i] + (h.from_tangent * dt) * rotation_tangents[2 * i + 1] +
                 h.to * rotations[i + 1] + (h.to_tangent * dt) * rotation_tangents[2 * (i + 1)];
  // The weighted sum is generally not of unit length, so it is scaled back. If the terms nearly
  // cancel out, the earlier key stands in rather than a division by almost zero.
  const float len = glm::length(q);
  return len > 1e-6f ? q / len : rotations[i];
}

void NodeTrack::weights_at(Place at, std::vector<float>& out) const {
  out.resize(width);
  if (weights.empty()) {
    std::fill(out.begin(), out.end(), 0.0f);
    return;
  }
  const std::size_t i = at.key;
  const float w = at.weight;
  const float* a = weights.data() + i * width;
  // Leaves before `b` is formed, because at the last key there is no following block. Step tracks
  // always end here too, as their places carry weight 0.
  if (w == 0.0f) {
    std::copy(a, a + width, out.begin());
    return;
  }
  const float* b = a + width;
  if (!cubic) {
    for (std::size_t k = 0; k < width; ++k) out[k] = a[k] + (b[k] - a[k]) * w;
    return;
  }
  const HermiteWeights h = hermite(w);
  const float dt = span(i);
  // Each key stores `width` in-tangents and then `width` out-tangents. With width 3 and i = 1, the
  // out-tangents of key 1 start at 9 and the in-tangents of key 2 at 12.
  const float* out_tangent = weight_tangents.data() + (2 * i + 1) * width;
  const float* in_tangent = weight_tangents.data() + (2 * (i + 1)) * width;
  for (std::size_t k = 0; k < width; ++k)
    out[k] = h.from * a[k] + h.from_tangent * dt * out_tangent[k] + h.to * b[k] +
             h.to_tangent * dt * in_tangent[k];
}

namespace {

// Expects unit quaternions, because the dot product is taken as a cosine. Gives one span fewer
// than there are keys, which is the count rotation_at() checks before it uses them.
std::vector<RotationSpan> rotation_spans(const std::vector<Quat>& keys) {
  std::vector<RotationSpan> out;
  for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
    RotationSpan span;
    span.to = keys[i + 1];
    float cos_theta = glm::dot(keys[i], keys[i + 1]);
    // A quaternion and its negative are the same rotation, and a negative dot product means the
    // longer way round. For 0 and 270 degrees about one axis the dot is cos 135° = -0.707;
    // negating the later key gives 0.707, a 90-degree turn the other way.
    if (cos_theta < 0.0f) {
      span.to = -keys[i + 1];
      cos_theta = -cos_theta;
    }
    // Nearly equal keys keep sin_angle at 0, which tells rotation_at() to blend linearly instead
    // of dividing by a vanishing sine. The test also keeps acos() away from arguments above 1.
    if (!(cos_theta > 1.0f - glm::epsilon<float>())) {
      span.angle = std::acos(cos_theta);
      span.sin_angle = std::sin(span.angle);
    }
    out.push_back(span);
  }
  return out;
}

}  // namespace

// Also answers -1 for a layer out of range, so callers cannot tell that from a layer without
// states.
int AnimationController::rest_state(int layer) const {
  if (layer < 0 || layer >= layer_count()) return -1;
  return rest_states_[static_cast<std::size_t>(layer)];
}

int AnimationController::state_index(std::string_view name) const {
  for (std::size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimationController::state_index(std::int32_t id) const {
  for (std::size_t i = 0; i < states_.size(); ++i)
    if (states_[i].id == id) return static_cast<int>(i);
  return -1;
}

// The pointer leads into the controller's own vector, so it must not outlive the controller.
const AnimationState* AnimationController::find_state(std::string_view name) const {
  const int i = state_index(name);
  return i < 0 ? nullptr : &states_[static_cast<std::size_t>(i)];
}

const AnimationState* AnimationController::find_state(std::int32_t id) const {
  const int i = state_index(id);
  return i < 0 ? nullptr : &states_[static_cast<std::size_t>(i)];
}

AnimationControllerBuilder& AnimationControllerBuilder::clip(std::string name, double length,
                                                             std::vector<PoseKey> keys,
                                                             std::vector<NodeTrack> tracks) {
  for (const AnimationClip& c : made_.clips_) {
    if (c.name == name) {
      log_.error(fmt::format("Refused a second animation clip named \"{}\".", name));
      return *this;
    }
  }
  // The finiteness test is needed on its own: a NaN length compares false with the minimum and
  // would slip through.
  if (!std::isfinite(length) || length < min_clip_length) {
    log_.error(fmt::format(
        "The animation clip \"{}\" has the length {}; it must be a positive number of seconds, "
        "so it is clamped to {} s.",
        name, length, min_clip_length));
    length = min_clip_length;
  }
  const auto bad_key = [](const PoseKey& k) {
    return !std::isfinite(k.time) || k.time < 0.0f || k.time > 1.0f ||
           !is_finite(k.rotation_degrees) || !is_finite(k.scale);
  };
  // Must come before the sort, since a NaN time would break the ordering the sort depends on.
  const auto dropped = std::erase_if(keys, bad_key);
  if (dropped > 0) {
    log_.error(fmt::format(
        "Dropped {} pose key(s) of the animation clip \"{}\": a key needs a time from 0 to 1 "
        "and finite values.",
        dropped, name));
  }
  // Stable, so keys authored at the same time keep their order and can form a deliberate jump from
  // one pose to the next.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const PoseKey& a, const PoseKey& b) { return a.time < b.time; });
  const auto bad_tracks = std::erase_if(tracks, [](const NodeTrack& t) { return !good_track(t); });
  if (bad_tracks > 0) {
    log_.error(fmt::format(
        "Dropped {} node track(s) of the animation clip \"{}\": a track needs ascending times "
        "and one finite value per time.",
        bad_tracks, name));
  }
  // Runs after bad tracks are gone, so "previous" means the neighbour that is really kept.
  // Rotations are normalized before their spans are worked out. The step flag must match as well
  // as the times, because it changes the weight that place() returns.
  for (std::size_t k = 0; k < tracks.size(); ++k) {
    NodeTrack& t = tracks[k];
    for (Quat& q : t.rotations) q = glm::normalize(q);
    t.spans = rotation_spans(t.rotations);
    t.same_times_as_previous = k > 0 && tracks[k - 1].step == t.step &&
                               tracks[k - 1].cubic == t.cubic && tracks[k - 1].times == t.times;
  }
  std::vector<Quat> rotations;
  rotations.reserve(keys.size());
  for (const PoseKey& k : keys) rotations.push_back(pose_of(k).rotation);
  // A clip without node tracks counts as still.
  const bool still = std::all_of(tracks.begin(), tracks.end(), holds_one_value);
  made_.clips_.push_back(AnimationClip{std::move(name), length, std::move(keys),
                                       std::move(rotations), std::move(tracks), still});
  return *this;
}

AnimationControllerBuilder& AnimationControllerBuilder::state(std::string name,
                                                              std::string_view clip, bool loop,
                                                              int layer) {
  const auto& clips = made_.clips_;
  const auto found = std::find_if(clips.begin(), clips.end(),
                                  [&](const AnimationClip& c) { return c.name == clip; });
  if (found == clips.end()) {
    log_.error(fmt::format("Refused the animation state \"{}\": there is no clip named \"{}\".",
                           name, clip));
    return *this;
  }
  if (layer < 0) {
    log_.error(
        fmt::format("Refused the animation state \"{}\": layer {} is not a layer.", name, layer));
    return *this;
  }
  // Two different names can hash to the same id; the later one is refused, or a lookup by id would
  // find only the first state.
  const std::int32_t id = animation_state_id(name);
  for (const AnimationState& s : made_.states_) {
    if (s.name == name || s.id == id) {
      log_.error(fmt::format(
          "Refused the animation state \"{}\": its name or id is taken by the state \"{}\".", name,
          s.name));
      return *this;
    }
  }
  // Stores the clip's index rather than a pointer, so it stays right when the clip vector grows
  // and when build() copies everything.
  made_.states_.push_back(
      AnimationState{std::move(name), id, static_cast<int>(found - clips.begin()), loop, layer});
  // A state on layer 2 makes at least three layers, even if layers 0 and 1 are still empty.
  layer_count_ = std::max(layer_count_, layer + 1);
  return *this;
}

AnimationControllerBuilder& AnimationControllerBuilder::rest(std::string_view state) {
  const int i = made_.state_index(state);
  if (i < 0) {
    log_.error(
        fmt::format("Cannot make \"{}\" a rest state: there is no state of that name.", state));
    return *this;
  }
  const auto layer = static_cast<std::size_t>(made_.states_[static_cast<std::size_t>(i)].layer);
  // New slots hold -1, meaning no choice yet. A later call for the same layer replaces the earlier
  // choice.
  if (rest_choice_.size() <= layer) rest_choice_.resize(layer + 1, -1);
  rest_choice_[layer] = i;
  return *this;
}

AnimationControllerBuilder& AnimationControllerBuilder::event(std::string_view state, float time,
                                                              Bindings bindings) {
  const int i = made_.state_index(state);
  if (i < 0) {
    log_.error(fmt::format("Refused an animation event on \"{}\": there is no state of that name.",
                           state));
    return *this;
  }
  // Infinite times are refused here, not clamped like finite ones outside the range.
  if (!std::isfinite(time)) {
    log_.error(fmt::format("Refused an animation event on \"{}\" at the time {}.", state, time));
    return *this;
  }
  if (time < 0.0f || time > 1.0f) {
    const float clamped = std::clamp(time, 0.0f, 1.0f);
    log_.error(fmt::format(
        "The animation event on \"{}\" at the normalized time {} is moved to {}: event times "
        "run from 0 to 1.",
        state, time, clamped));
    time = clamped;
  }
  made_.events_.push_back(AnimationEvent{i, time, std::move(bindings)});
  return *this;
}

AnimationControllerBuilder& AnimationControllerBuilder::layers(int count) {
  if (count < 1) {
    log_.error(fmt::format("Refused {} layers: a controller has at least one.", count));
    return *this;
  }
  // Only ever raises the count, so no layer that already holds a state is cut off.
  layer_count_ = std::max(layer_count_, count);
  return *this;
}

std::shared_ptr<const AnimationController> AnimationControllerBuilder::build() const {
  // Works on a copy: the rest states and the sorting below leave the builder's own data as it was,
  // and later builder calls do not reach this controller.
  auto out = std::make_shared<AnimationController>(made_);
  out->has_tracks_ = std::any_of(out->clips_.begin(), out->clips_.end(),
                                 [](const AnimationClip& c) { return !c.tracks.empty(); });
  out->rest_states_.assign(static_cast<std::size_t>(layer_count_), -1);
  for (std::size_t layer = 0; layer < out->rest_states_.size(); ++layer) {
    int chosen = layer < rest_choice_.size() ? rest_choice_[layer] : -1;
    // Without an explicit choice, the layer's earliest added state is taken. An empty layer is
    // logged but keeps -1, and the controller is still built.
    if (chosen < 0) {
      for (std::size_t i = 0; i < out->states_.size(); ++i) {
        if (static_cast<std::size_t>(out->states_[i].layer) == layer) {
          chosen = static_cast<int>(i);
          break;
        }
      }
    }
    if (chosen < 0) log_.error(fmt::format("Animation layer {} holds no state.", layer));
    out->rest_states_[layer] = chosen;
  }
  // Stable, so events of one state at the same time stay in the order they were added.
  std::stable_sort(out->events_.begin(), out->events_.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) {
                     return a.state != b.state ? a.state < b.state : a.time < b.time;
                   });
  return out;
}

}  // namespace engine
