/*
 * Plays the states of an animation controller on a scene object, layer by layer. Play and
 * cross-fade calls are checked and parked in the layer as a pending request; step() later carries
 * them out, moves each run's time on while collecting crossed events, writes the pose and runs the
 * event bindings last. Poses go two ways: clips with pose keys turn and scale the player's own
 * object, and clips with node tracks move objects found by path. The player keeps its layers,
 * bound targets and last shown poses between frames, and restart_layers() must rebuild them
 * whenever the controller changes.
 */
#include "engine/playback/animation_player.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/core/morph_weights.hpp"
#include "engine/core/observer.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"

namespace engine {

namespace {

// A crossing of the same event is reported once per pass; this bounds the work when a huge
// step meets a tiny clip.
constexpr long long max_passes_per_step = 1000;

// Compares raw bytes, which is stricter than ==: 0.0 and -0.0 differ, while a NaN matches the same
// NaN. V must be a plain type without padding for the result to mean anything.
template <class V>
bool same_bits(const V& a, const V& b) {
  return std::memcmp(&a, &b, sizeof(V)) == 0;
}

// The finite test is needed beside the comparison: infinity would pass >= 0, though NaN would not.
bool valid_speed(float speed) {
  return std::isfinite(speed) && speed >= 0.0f;
}

}  // namespace

std::string setting_text(const ControllerPtr& controller) {
  if (!controller) return "none";
  std::string out = "[";
  for (const AnimationClip& clip : controller->clips())
    out += fmt::format("{}{} {:g} s", out.size() > 1 ? ", " : "", clip.name, clip.length);
  return out + "]";
}

// Settings are bound to the fields themselves, past set_speed() and set_controller(), so
// on_settings_edited() has to do their checks and restarts. Play exposes the name alone and leaves
// the layer and start time at their defaults.
void AnimationPlayer::describe(TypeBuilder<AnimationPlayer>& t) {
  t.setting("controller", &AnimationPlayer::controller_)
      .setting("speed", &AnimationPlayer::speed_, Range::at_least(0))
      .readout("state",
               [](const AnimationPlayer& p) { return std::string(p.current_state_name()); })
      .readout("normalizedTime", [](const AnimationPlayer& p) { return p.normalized_time(); })
      .readout("blending", [](const AnimationPlayer& p) { return p.is_blending(); })
      .op_with(
          "Play", +[](AnimationPlayer& p, std::string state) { p.play(state); })
      .op("SetSpeed", &AnimationPlayer::set_speed)
      .op("ApplyNow", &AnimationPlayer::apply_now);
}

// The controller is stored first because restart_layers() sizes the layers and picks the rest
// states from it. The speed is kept.
void AnimationPlayer::set_controller(ControllerPtr controller) {
  controller_ = std::move(controller);
  restart_layers();
}

bool AnimationPlayer::set_speed(float speed) {
  if (!valid_speed(speed)) {
    log().error(fmt::format(
        "Refused the playback speed {} for the animation player on \"{}\"; it stays at {}.", speed,
        object().path(), speed_));
    return false;
  }
  // Observers hear only of a change between frozen and moving: 1 to 2 is silent, 1 to 0 reports
  // frozen and 0 to 0.5 reports moving. The new speed is stored before they are told, so they can
  // read it back.
  const bool was_frozen = speed_ == 0.0f;
  speed_ = speed;
  if (was_frozen != (speed_ == 0.0f))
    world().notify([&](WorldObserver& o) { o.animation_frozen(*this, speed_ == 0.0f); });
  return true;
}

int AnimationPlayer::layer_count() const {
  return controller_ ? controller_->layer_count() : 0;
}

// The static empty list gives the returned reference something lasting to point at when there is
// no controller.
const std::vector<AnimationClip>& AnimationPlayer::clips() const {
  static const std::vector<AnimationClip> none;
  return controller_ ? controller_->clips() : none;
}

const AnimationState* AnimationPlayer::find_state(std::string_view name) const {
  return controller_ ? controller_->find_state(name) : nullptr;
}

const AnimationState* AnimationPlayer::find_state(std::int32_t id) const {
  return controller_ ? controller_->find_state(id) : nullptr;
}

int AnimationPlayer::layer_of(std::int32_t id) const {
  const AnimationState* s = find_state(id);
  return s ? s->layer : -1;
}

// A missing controller is a normal state for reads and fails silently; only a bad layer number is
// logged. After a true result the callers may use controller_ and layer_at() without further
// checks.
bool AnimationPlayer::check_layer(int layer) const {
  if (!controller_) return false;
  if (layer >= 0 && layer < static_cast<int>(layer_total())) return true;
  log().error(
      fmt::format("The animation player on \"{}\" has no layer {}.", object().path(), layer));
  return false;
}

std::int32_t AnimationPlayer::current_state_id(int layer) const {
  if (!check_layer(layer)) return 0;
  const int state = layer_at(static_cast<std::size_t>(layer)).current.state;
  return state < 0 ? 0 : controller_->states()[static_cast<std::size_t>(state)].id;
}

std::string_view AnimationPlayer::current_state_name(int layer) const {
  if (!check_layer(layer)) return {};
  const int state = layer_at(static_cast<std::size_t>(layer)).current.state;
  return state < 0 ? std::string_view{}
                   : std::string_view(controller_->states()[static_cast<std::size_t>(state)].name);
}

float AnimationPlayer::normalized_time(int layer) const {
  if (!check_layer(layer)) return 0.0f;
  return static_cast<float>(normalized(layer_at(static_cast<std::size_t>(layer)).current));
}

bool AnimationPlayer::is_blending(int layer) const {
  if (!check_layer(layer)) return false;
  return layer_at(static_cast<std::size_t>(layer)).blending();
}

// The four play and cross_fade overloads turn an id or name into a state index and meet in
// request(). An index of -1 stands both for no controller and for an unknown state; resolve()
// tells them apart by testing the controller first.
bool AnimationPlayer::play(std::int32_t id, int layer, std::optional<float> start) {
  return request(controller_ ? controller_->state_index(id) : -1, layer, start, std::nullopt,
                 fmt::format("the state of id {}", id));
}

bool AnimationPlayer::play(std::string_view name, int layer, std::optional<float> start) {
  return request(controller_ ? controller_->state_index(name) : -1, layer, start, std::nullopt,
                 fmt::format("the state \"{}\"", name));
}

bool AnimationPlayer::cross_fade(std::int32_t id, float seconds, int layer) {
  return request(controller_ ? controller_->state_index(id) : -1, layer, std::nullopt, seconds,
                 fmt::format("the state of id {}", id));
}

bool AnimationPlayer::cross_fade(std::string_view name, float seconds, int layer) {
  return request(controller_ ? controller_->state_index(name) : -1, layer, std::nullopt, seconds,
                 fmt::format("the state \"{}\"", name));
}

// Tests run from the broadest cause to the narrowest, and each makes the next one possible: the
// state index must be valid before its layer can be looked up. out_layer is written only on
// success.
bool AnimationPlayer::resolve(int state, int layer, std::string_view asked, int& out_layer) {
  const std::string where = object().path();
  if (!controller_) {
    log().error(fmt::format("Cannot play {} on \"{}\": its animation player has no controller.",
                            asked, where));
    return false;
  }
  if (state < 0) {
    log().error(fmt::format("Cannot play {} on \"{}\": its animation controller has no such state.",
                            asked, where));
    return false;
  }
  const int holder = controller_->states()[static_cast<std::size_t>(state)].layer;
  if (layer == holding_layer) {
    out_layer = holder;
    return true;
  }
  if (layer < 0 || layer >= controller_->layer_count()) {
    log().error(fmt::format("Cannot play {} on \"{}\": its animation player has no layer {}.",
                            asked, where, layer));
    return false;
  }
  if (layer != holder) {
    log().error(fmt::format("Cannot play {} on layer {} of \"{}\": the state is on layer {}.",
                            asked, layer, where, holder));
    return false;
  }
  out_layer = layer;
  return true;
}

// Checks everything before touching the layer, so a refused request leaves an earlier pending one
// in place. start and fade are never both given by the callers: play passes a start or nothing,
// cross_fade passes a fade.
bool AnimationPlayer::request(int state, int layer, std::optional<float> start,
                              std::optional<double> fade, std::string_view asked) {
  int target_layer = 0;
  if (!resolve(state, layer, asked, target_layer)) return false;
  // There is no upper limit: a start of 2.5 is valid and puts a looping state in the middle of its
  // third pass, while a state that does not loop shows its end.
  if (start && (!std::isfinite(*start) || *start < 0.0f)) {
    log().error(fmt::format(
        "Cannot play {} on \"{}\" from the normalized time {}: it must be zero or more.", asked,
        object().path(), *start));
    return false;
  }
  if (fade && (!std::isfinite(*fade) || *fade < 0.0)) {
    log().error(
        fmt::format("Cannot blend into {} on \"{}\" over {} s: it must be zero or more seconds.",
                    asked, object().path(), *fade));
    return false;
  }
  Request r;
  r.state = state;
  if (start) {
    r.has_start = true;
    r.start = static_cast<double>(*start);
  }
  if (fade && *fade > 0.0) {
    r.has_fade = true;
    r.fade = *fade;
  }
  if (fade && !r.has_fade) r.has_start = true;  // a zero-length blend is a play from the start
  // Replaces the whole pending request, so nothing of an earlier one is mixed in. A cross-fade
  // already running in the same Change is untouched until apply_pending().
  layer_at(static_cast<std::size_t>(target_layer)).make_change().pending = r;
  return true;
}

double AnimationPlayer::clip_length(int state) const {
  const AnimationState& s = controller_->states()[static_cast<std::size_t>(state)];
  return controller_->clip_of(s).length;
}

double AnimationPlayer::normalized(const Run& run) const {
  if (!controller_ || run.state < 0) return 0.0;
  return run.time / clip_length(run.state);
}

// Drops the bound targets too, so the next pose with node tracks finds the objects again and takes
// their pose at that moment as the rest pose. any_at_rest_ must be cleared here because binding
// only ever sets it to true.
void AnimationPlayer::restart_layers() {
  tracks_.reset();
  track_objects_.clear();
  any_at_rest_ = false;
  const auto count = static_cast<std::size_t>(layer_count());
  layer_count_ = static_cast<std::uint32_t>(count);
  first_layer_ = Layer{};
  if (count > 1) {
    // Clearing before the resize makes every extra layer a new one; a resize alone would keep the
    // old runs and requests. The list must have its size before layer_at() is used below.
    std::vector<Layer>& more = extras().more_layers;
    more.clear();
    more.resize(count - 1);
  } else if (extras_) {
    extras_->more_layers.clear();
  }
  for (std::size_t i = 0; i < count; ++i)
    layer_at(i).current.state = controller_->rest_state(static_cast<int>(i));
}

// Turns each layer's pending request into a running state or a cross-fade. A new fade replaces the
// destination of one that is running, and the source stays current. A play ends a running fade,
// even a play without a start time that names the source state and so leaves its time alone.
void AnimationPlayer::apply_pending() {
  for (std::size_t i = 0; i < layer_total(); ++i) {
    Layer& l = layer_at(i);
    if (!l.change || l.change->pending.state < 0) continue;
    Change& c = *l.change;
    // Taken as a copy because the reset below destroys the Change that c refers to.
    const Request r = c.pending;
    c.pending = Request{};
    if (r.has_fade) {
      c.fade_to = Run{0.0, r.state, true};
      c.fade_length = r.fade;
      c.fade_elapsed = 0.0;
    } else {
      // Carried out at once: nothing is left to hold.
      l.change.reset();
      // With no start time the current state goes on where it is.
      if (!r.has_start && r.state == l.current.state) continue;
      // The request's start is normalized and a run counts seconds: a start of 0.5 in a 2 s clip
      // gives a time of 1.0.
      l.current = Run{(r.has_start ? r.start : 0.0) * clip_length(r.state), r.state, true};
    }
    const std::string& name = controller_->states()[static_cast<std::size_t>(r.state)].name;
    world().notify([&](WorldObserver& o) { o.animation_started(*this, name); });
  }
}

// Advances one run and appends the events it crossed, in order of time. The interval is open at
// its start, so an event landing exactly on a step's end is reported by that step and not again by
// the next.
void AnimationPlayer::collect_events(Run& run, double seconds, std::vector<Firing>& out) const {
  if (run.state < 0) return;
  const double length = clip_length(run.state);
  const double from = run.time / length;
  run.time += seconds;
  const double to = run.time / length;
  // The first step of a state counts its start point; later steps only what lies after it.
  const bool closed = run.fresh;
  // Cleared even by a zero-length step. apply_now() therefore runs the events at a state's start
  // once, and a second call, where from equals to, finds none.
  run.fresh = false;

  const bool loop = controller_->states()[static_cast<std::size_t>(run.state)].loop;
  const std::size_t first = out.size();
  // Events are sorted by state: only this state's run.
  const std::vector<AnimationEvent>& events = controller_->events();
  auto e_it = std::lower_bound(events.begin(), events.end(), run.state,
                               [](const AnimationEvent& e, int state) { return e.state < state; });
  for (; e_it != events.end() && e_it->state == run.state; ++e_it) {
    const AnimationEvent& e = *e_it;
    const double at = e.time;
    if (!loop) {
      if ((closed ? at >= from : at > from) && at <= to) out.push_back(Firing{at, &e});
      continue;
    }
    // Pass k crosses the event at k + at.
    long long k_min = closed ? static_cast<long long>(std::ceil(from - at))
                             : static_cast<long long>(std::floor(from - at)) + 1;
    // An event at 1 in a state started at 0 gives ceil(0 - 1) = -1, a crossing at time 0 in a pass
    // before the first. The clamp drops it, and the event first fires at 1.
    k_min = std::max(k_min, 0LL);
    // For example, a later step from 0.9 to 2.3 with an event at 0.2 has k_min = floor(0.7) + 1 =
    // 1 and k_max = floor(2.1) = 2, so it fires at 1.2 and 2.2.
    const long long k_max = static_cast<long long>(std::floor(to - at));
    // Comes out zero or less when the event was not crossed, and the loop then adds nothing. When
    // the cap applies, the earliest passes are kept.
    const long long count = std::min(k_max - k_min + 1, max_passes_per_step);
    for (long long k = 0; k < count; ++k)
      out.push_back(Firing{static_cast<double>(k_min + k) + at, &e});
  }
  // The loop above collects event by event, not by time. Only this run's part is sorted, so
  // firings stay grouped by layer, and the stable sort keeps events at the same time in the
  // controller's order.
  std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                   [](const Firing& a, const Firing& b) { return a.at < b.at; });
}

// A normalized time of 2.25 gives 0.25 when looping and 1 when not. A looping state at exactly 1
// is back at 0.
double AnimationPlayer::phase_of(const Run& run) const {
  const AnimationState& s = controller_->states()[static_cast<std::size_t>(run.state)];
  const double n = normalized(run);
  // A looping state wraps into its pass; a finished one holds its last pose.
  return s.loop ? n - std::floor(n) : std::min(n, 1.0);
}

std::optional<Pose> AnimationPlayer::pose_of(const Run& run) const {
  if (run.state < 0) return std::nullopt;
  const AnimationState& s = controller_->states()[static_cast<std::size_t>(run.state)];
  const AnimationClip& clip = controller_->clip_of(s);
  if (!clip.has_pose()) return std::nullopt;
  return clip.sample(phase_of(run));
}

// Finds the object of each track once and records its local pose as the rest pose. It then works
// out, for each clip, which properties other clips move and this one does not. If one clip turns
// an arm and another shifts a leg, the first clip's rest list holds the leg's position and the
// second's the arm's rotation.
void AnimationPlayer::bind_track_targets(Tracks& tracks) {
  std::vector<TrackTarget> targets;
  std::vector<std::string> paths;
  using Moved = std::pair<int, NodeTrack::Property>;
  std::vector<std::vector<Moved>> moved_by_clip;
  std::vector<Moved> moved_by_any;
  for (const AnimationClip& clip : clips()) {
    std::vector<Moved>& moved = moved_by_clip.emplace_back();
    for (const NodeTrack& track : clip.tracks) {
      const auto known = std::find(paths.begin(), paths.end(), track.target);
      // paths and targets grow together. For a path not seen yet this is the size of the list,
      // which is the index the new entry gets below.
      int index = static_cast<int>(known - paths.begin());
      if (known == paths.end()) {
        SceneObject* o = track.target.empty() ? &object() : object().find(track.target);
        if (!o) {
          log().error(fmt::format(
              "The animation clip \"{}\" moves \"{}\" under \"{}\", which has no such object.",
              clip.name, track.target, object().path()));
        }
        // A missing object gets an entry as well: the error is logged once per path, and
        // track_objects_ keeps one slot per track, which apply_tracks() counts on.
        TrackTarget target;
        target.object = Ref<SceneObject>(o);
        if (o) {
          target.position = o->transform().local_position();
          target.rotation = o->transform().local_rotation();
          target.scale = o->transform().local_scale();
          if (const auto* w = o->get<MorphWeights>()) target.weights = w->weights;
        }
        paths.push_back(track.target);
        targets.push_back(target);
      }
      track_objects_.push_back(targets[static_cast<std::size_t>(index)].object);
      moved.emplace_back(index, track.property);
      if (std::find(moved_by_any.begin(), moved_by_any.end(), moved.back()) == moved_by_any.end())
        moved_by_any.push_back(moved.back());
    }
  }
  tracks.at_rest.resize(moved_by_clip.size());
  for (std::size_t c = 0; c < moved_by_clip.size(); ++c) {
    for (const Moved& m : moved_by_any) {
      const auto& own = moved_by_clip[c];
      if (std::find(own.begin(), own.end(), m) != own.end()) continue;
      const TrackTarget& rest = targets[static_cast<std::size_t>(m.first)];
      tracks.at_rest[c].push_back({rest, m.second});
      any_at_rest_ = true;
    }
  }
}

// Writes one run's node tracks to their objects. At full weight values are set outright; below
// that they are mixed into what the transforms hold now, so the source must have been written
// first in the same pass.
void AnimationPlayer::apply_tracks(const Tracks& tracks, const Run& run, float weight,
                                   bool base_layer, const Shown* shown) {
  if (run.state < 0) return;
  const AnimationState& s = controller_->states()[static_cast<std::size_t>(run.state)];
  const AnimationClip& clip = controller_->clip_of(s);
  const bool whole = weight >= 1.0f;
  // Only the base layer at full weight returns objects to rest. Doing so for a higher layer would
  // undo what the layers below have just written.
  if (base_layer && whole && any_at_rest_) {
    for (const AtRest& r : tracks.at_rest[static_cast<std::size_t>(s.clip)]) {
      SceneObject* o = r.rest.object.get();
      if (!o) continue;
      if (r.property == NodeTrack::Property::position)
        o->transform().set_local_position(r.rest.position);
      else if (r.property == NodeTrack::Property::rotation)
        o->transform().set_local_rotation(r.rest.rotation);
      else if (r.property == NodeTrack::Property::scale)
        o->transform().set_local_scale(r.rest.scale);
      else if (auto* w = o->get<MorphWeights>())
        w->weights = r.rest.weights;
    }
  }
  // Comes after the rest poses, since a clip without tracks must still put back what other clips
  // moved.
  if (clip.tracks.empty()) return;
  // The time the layer shows, when worked out already for a clip whose tracks move.
  const float seconds = shown && shown->state == run.state && !clip.tracks_still
                            ? shown->seconds
                            : static_cast<float>(phase_of(run) * clip.length);
  // The clip's tracks start after those of the clips before it.
  std::size_t first = 0;
  // With clips of 3, 2 and 4 tracks, the third clip's objects start at index 5.
  for (int c = 0; c < s.clip; ++c) first += clips()[static_cast<std::size_t>(c)].tracks.size();
  const Ref<SceneObject>* objects = track_objects_.data() + first;
  NodeTrack::Place at;
  for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
    const NodeTrack& track = clip.tracks[i];
    // A track of the same times as the one before reuses its place, even past a missing object.
    if (!track.same_times_as_previous || i == 0) at = track.place(seconds);
    SceneObject* o = objects[i].get();
    if (!o) continue;
    Transform& t = o->transform();
    switch (track.property) {
      case NodeTrack::Property::position: {
        const Vec3 v = track.vector_at(at);
        t.set_local_position(whole ? v : glm::mix(t.local_position(), v, weight));
        break;
      }
      case NodeTrack::Property::rotation: {
        const Quat q = track.rotation_at(at);
        t.set_local_rotation(whole ? q : glm::slerp(t.local_rotation(), q, weight));
        break;
      }
      case NodeTrack::Property::scale: {
        const Vec3 v = track.vector_at(at);
        t.set_local_scale(whole ? v : glm::mix(t.local_scale(), v, weight));
        break;
      }
      case NodeTrack::Property::weights: {
        auto* morph = o->get<MorphWeights>();
        if (!morph) break;
        track.weights_at(at, sampled_weights_);
        std::vector<float>& w = morph->weights;
        // Only ever grows the list: weights beyond those the track supplies keep their values.
        if (w.size() < sampled_weights_.size()) w.resize(sampled_weights_.size(), 0.0f);
        for (std::size_t k = 0; k < sampled_weights_.size(); ++k)
          w[k] = whole ? sampled_weights_[k] : w[k] + (sampled_weights_[k] - w[k]) * weight;
        break;
      }
    }
  }
}

// Writes the pose keys first, then the node tracks. Layers go in ascending order, so where two set
// the same thing the later one wins.
void AnimationPlayer::apply_pose() {
  for (std::size_t i = 0; i < layer_total(); ++i) {
    const Layer& l = layer_at(i);
    std::optional<Pose> pose = pose_of(l.current);
    if (l.blending()) {
      const Change& c = *l.change;
      const std::optional<Pose> to = pose_of(c.fade_to);
      // The division is sound because request() records a fade only for a duration above zero.
      const auto w = static_cast<float>(std::clamp(c.fade_elapsed / c.fade_length, 0.0, 1.0));
      if (pose && to) {
        pose =
            Pose{glm::slerp(pose->rotation, to->rotation, w), glm::mix(pose->scale, to->scale, w)};
      } else if (to) {
        // With no pose to blend from, the destination's pose applies in full from the fade's first
        // frame.
        pose = to;
      }
    }
    if (pose) write_pose(*pose);
  }
  if (!controller_ || !controller_->has_tracks()) return;
  if (!tracks_) bind_track_targets(*(tracks_ = std::make_unique<Tracks>()));
  // What each layer shows now, against what it showed last: compared in place, as this runs
  // every frame for every player.
  auto shown_now = [&](std::size_t i) {
    const Run& run = layer_at(i).current;
    // This differs from not_shown, so even a layer without a state counts as changed once after a
    // restart.
    if (run.state < 0) return Shown{};
    const AnimationState& s = controller_->states()[static_cast<std::size_t>(run.state)];
    // A clip whose tracks hold still shows the same pose at any time.
    const AnimationClip& clip = controller_->clip_of(s);
    return Shown{run.state,
                 clip.tracks_still ? 0.0f : static_cast<float>(phase_of(run) * clip.length)};
  };
  // The first layer's, worked out once: it is all most players have.
  const Shown first = layer_total() > 0 ? shown_now(0) : Shown{};
  bool blending = false;
  bool same = true;
  for (std::size_t i = 0; i < layer_total(); ++i) {
    blending = blending || layer_at(i).blending();
    same = same && layer_at(i).shown == (i == 0 ? first : shown_now(i));
  }
  // A frozen, finished or still state stops here, which leaves the node transforms unwritten.
  // During a blend the test is skipped, as the weight changes even if the runs look the same.
  if (!blending && same) return;
  const Tracks& tracks = *tracks_;
  for (std::size_t i = 0; i < layer_total(); ++i) {
    const Layer& l = layer_at(i);
    // The source goes in at full weight and the destination is mixed over it below. A property
    // that only the destination moves then blends from its rest pose on the base layer.
    apply_tracks(tracks, l.current, 1.0f, i == 0, i == 0 ? &first : nullptr);
    if (l.blending()) {
      const Change& c = *l.change;
      const auto w = static_cast<float>(std::clamp(c.fade_elapsed / c.fade_length, 0.0, 1.0));
      apply_tracks(tracks, c.fade_to, w, i == 0);
    }
  }
  // While a layer blends the nodes move every frame: nothing is remembered.
  for (std::size_t i = 0; i < layer_total(); ++i)
    layer_at(i).shown = blending ? not_shown : i == 0 ? first : shown_now(i);
}

void AnimationPlayer::write_pose(const Pose& pose) {
  Transform& t = transform();
  // A pose at rest is the same every frame: writing it again, normalised anew, would change
  // nothing as long as nobody else has turned or scaled the object since.
  const std::optional<Written>* written = extras_ ? &extras_->written : nullptr;
  if (written && *written && same_bits((*written)->pose.rotation, pose.rotation) &&
      same_bits((*written)->pose.scale, pose.scale) &&
      same_bits((*written)->rotation, t.local_rotation()) &&
      same_bits((*written)->scale, t.local_scale()))
    return;
  t.set_local_rotation(pose.rotation);
  t.set_local_scale(pose.scale);
  // Reads the transform back instead of storing the pose's values, because the setters may
  // normalise what they are given and the comparison above is bit by bit.
  extras().written = Written{pose, t.local_rotation(), t.local_scale()};
}

// One advance by a number of animation seconds, which may be zero. The bindings run last, once the
// layers and pose are settled, because they can call back into the player.
void AnimationPlayer::step(double seconds) {
  if (!controller_) return;
  apply_pending();
  std::vector<Firing> firings;
  for (std::size_t i = 0; i < layer_total(); ++i) {
    Layer& l = layer_at(i);
    collect_events(l.current, seconds, firings);
    if (!l.blending()) continue;
    Change& c = *l.change;
    collect_events(c.fade_to, seconds, firings);
    c.fade_elapsed += seconds;
    if (c.fade_elapsed >= c.fade_length) {
      // The destination has been advancing during the fade and keeps its time. A 0.5 s fade with
      // steps of 0.2 s ends on the third step, and the new current state stands at 0.6 s. Its
      // start point has been counted, so the events there do not fire again.
      l.current = c.fade_to;
      // Requests wait in the change only until the advance's start, which has passed.
      l.change.reset();
    }
  }
  apply_pose();
  if (firings.empty()) return;
  // Keeps the events alive while their bindings run, even if one of them swaps the controller.
  const ControllerPtr running = controller_;
  for (const Firing& f : firings) {
    // Tested before each firing, since any binding may have destroyed the player.
    if (is_destroyed()) break;
    run_bindings(f.event->bindings, log());
  }
}

void AnimationPlayer::apply_now() {
  if (is_destroyed()) return;
  step(0.0);
}

void AnimationPlayer::settle_authored_speed() {
  if (valid_speed(speed_)) return;
  log().error(fmt::format(
      "The animation player on \"{}\" has the playback speed {}; it plays at 1 instead.",
      object().path(), speed_));
  speed_ = 1.0f;
}

// The speed is settled and the layers are built here, so that the player can be read before its
// first advance.
void AnimationPlayer::on_create() {
  join_advance_phase();
  settle_authored_speed();
  restart_layers();
}

void AnimationPlayer::on_first_frame() {
  if (!controller_)
    log().error(fmt::format("The animation player on \"{}\" has no controller.", object().path()));
}

// Does not ask which setting changed: editing the speed alone also sends every layer back to its
// rest state and drops requests.
void AnimationPlayer::on_settings_edited() {
  settle_authored_speed();
  restart_layers();
}

// A frozen player still steps, by zero seconds, so its requests take effect and the new pose
// shows. Fades run on scaled time as well: at speed 2 a 1 s fade takes half a second.
void AnimationPlayer::on_advance(const Clock& clock) {
  step(clock.frame_time() * static_cast<double>(speed_));
}

}  // namespace engine
