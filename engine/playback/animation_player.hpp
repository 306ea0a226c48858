// Animation players: the component that runs an animation controller on its scene object.
//
// Each layer of the controller has a current state and the seconds it has run. In the advance
// phase of every frame in which the player is enabled and its object active, the player first
// carries out the play and cross-fade requests made since its last advance, then moves every
// layer's time on by the frame time × the playback speed, runs the events whose normalized time was
// crossed and sets its object's local rotation and scale from the clips that carry pose keys,
// and the local poses of the objects under it from the clips that carry node tracks (a model's
// nodes). An object that some clip of the controller moves but the base layer's state does not
// stands in the pose it had when the player first moved it: its rest pose. The player poses
// those objects only when the pose it shows changes: nothing else is expected to move them.
//
// Guarantees:
// - A request never takes effect inside the call that makes it: until the next advance or
//   apply_now() every read reports the old state. A later request for a layer replaces an
//   earlier one that has not taken effect yet.
// - The normalized time is the state's time over its clip's length: 0 at the start, 1 at the
//   end of one pass, growing past 1 while the state runs on, looping or not. It is never NaN.
// - The playback speed is finite and not negative; bad speeds, unknown states and layers out
//   of range are refused with a logged error and change nothing.
// - Event bindings run after the player's own state is settled, so they may make requests,
//   destroy the player or its object, or change the controller.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/registry_fwd.hpp"
#include "engine/playback/animation_controller.hpp"

namespace engine {

using ControllerPtr = std::shared_ptr<const AnimationController>;

/// A controller's clips with their lengths, "[Rest 2 s, Wave 3.5 s]", or "none", for tools.
std::string setting_text(const ControllerPtr& controller);

class AnimationPlayer : public Component {
 public:
  /// Layer argument of requests: the layer that holds the state.
  static constexpr int holding_layer = -1;

  static void describe(TypeBuilder<AnimationPlayer>& t);

  const ControllerPtr& controller() const { return controller_; }
  /// Runs a new controller: every layer starts over in its rest state at time 0 and pending
  /// requests are dropped. Null leaves the player without states.
  void set_controller(ControllerPtr controller);

  float speed() const { return speed_; }
  /// 1 is normal, 0 frozen; refuses (logged) a negative or non-finite speed.
  bool set_speed(float speed);

  /// The controller's layer count, 0 without a controller.
  int layer_count() const;
  /// The controller's clips in authored order; empty without a controller.
  const std::vector<AnimationClip>& clips() const;
  /// The state of that name or id, or null.
  const AnimationState* find_state(std::string_view name) const;
  const AnimationState* find_state(std::int32_t id) const;
  /// The layer that holds the state of that id, or -1.
  int layer_of(std::int32_t id) const;

  /// The current state of a layer (the source while a cross-fade runs). Without a controller
  /// these read 0, "", 0 and false; a layer out of range is logged and reads the same.
  std::int32_t current_state_id(int layer = 0) const;
  std::string_view current_state_name(int layer = 0) const;
  float normalized_time(int layer = 0) const;
  bool is_blending(int layer = 0) const;

  /// Asks to play a state from a normalized start time, or with none: a state that is not
  /// the current one then starts at 0 and the current one goes on. Takes effect at the next
  /// advance or apply_now(). False (logged) for an unknown state, a layer out of range or one
  /// that does not hold the state, or a start time that is negative or not finite.
  bool play(std::int32_t id, int layer = holding_layer, std::optional<float> start = {});
  bool play(std::string_view name, int layer = holding_layer, std::optional<float> start = {});

  /// Asks to blend into a state over `seconds` of animation time, the destination starting at
  /// 0; while it runs the layer is blending and the current state stays the source. When it
  /// ends the destination becomes current at the time it has reached. Zero seconds is a play
  /// from 0. Refused like play(), and for a negative or non-finite duration.
  bool cross_fade(std::int32_t id, float seconds, int layer = holding_layer);
  bool cross_fade(std::string_view name, float seconds, int layer = holding_layer);

  /// Carries out pending requests and sets the pose with a zero time step, at once, whether
  /// or not the player is enabled; events at the start of a newly started state run.
  void apply_now();

 protected:
  /// Joins the advance phase and puts every layer in its rest state.
  void on_create() override;
  /// A player still without a controller by its first frame is an authoring fault: logged.
  void on_first_frame() override;
  /// Authored settings came in unchecked: refuse a bad speed, restart with the controller.
  void on_settings_edited() override;
  void on_advance(const Clock& clock) override;

 private:
  // Laid out for the frame: what every advance reads (the controller, the speed, the first
  // layer's run and the pose its nodes show) sits together in the player; what only some
  // players or some moments need (requests and blends, more layers, node targets, the pose
  // written by clips with keys) lives out of line.
  struct Run {
    double time = 0.0;
    int state = -1;     // index into the controller's states, -1: none
    bool fresh = true;  // not advanced since it started: its start point still counts
  };
  struct Request {
    double start = 0.0;  // normalized, when has_start
    double fade = 0.0;   // seconds, when has_fade: a cross-fade
    int state = -1;      // -1: none made since the last advance
    bool has_start = false;
    bool has_fade = false;
  };
  // The pose last given to the node targets by a layer: frames that would give the same (a
  // frozen or finished state) leave the targets alone.
  struct Shown {
    int state = -1;
    float seconds = -1.0f;
    friend bool operator==(const Shown&, const Shown&) = default;
  };
  // Not posed since the layers restarted or blended: equal to nothing a layer shows.
  static constexpr Shown not_shown{-2, -1.0f};
  // What a layer holds only for a while: a request not carried out yet, a cross-fade.
  struct Change {
    Run fade_to;  // state -1: not blending
    double fade_length = 0.0;
    double fade_elapsed = 0.0;
    Request pending;
  };
  struct Layer {
    Run current;
    Shown shown = not_shown;
    std::unique_ptr<Change> change;  // none while nothing is asked or blending
    bool blending() const { return change && change->fade_to.state >= 0; }
    Change& make_change() {
      if (!change) change = std::make_unique<Change>();
      return *change;
    }
  };
  struct Firing {
    double at = 0.0;  // normalized time of the crossing, for ordering
    const AnimationEvent* event = nullptr;
  };
  // The pose last written to the object, and the transform's rotation and scale right after:
  // while both hold, writing the same pose again would change nothing.
  struct Written {
    Pose pose;
    Quat rotation;
    Vec3 scale;
  };
  // The objects that the controller's node tracks move, found by path when the player first
  // moves them, with the local pose each had then.
  struct TrackTarget {
    Ref<SceneObject> object;
    Vec3 position{0.0f};
    Quat rotation = identity_rotation();
    Vec3 scale{1.0f};
    std::vector<float> weights;  // of its MorphWeights, if it has one
  };
  // What other clips move and this one does not: it stands at rest while this clip plays.
  struct AtRest {
    TrackTarget rest;
    NodeTrack::Property property = NodeTrack::Property::position;
  };
  struct Tracks {
    std::vector<std::vector<AtRest>> at_rest;  // per clip
  };
  // What few players need: the layers past the first, the pose written by clips with keys.
  struct Extras {
    std::vector<Layer> more_layers;
    std::optional<Written> written;
  };

  std::size_t layer_total() const { return layer_count_; }
  Layer& layer_at(std::size_t i) { return i == 0 ? first_layer_ : extras_->more_layers[i - 1]; }
  const Layer& layer_at(std::size_t i) const {
    return i == 0 ? first_layer_ : extras_->more_layers[i - 1];
  }
  Extras& extras() {
    if (!extras_) extras_ = std::make_unique<Extras>();
    return *extras_;
  }

  /// Checks a request; the state index and the layer it goes to, or false (logged).
  bool resolve(int state, int layer, std::string_view asked, int& out_layer);
  bool request(int state, int layer, std::optional<float> start, std::optional<double> fade,
               std::string_view asked);
  bool check_layer(int layer) const;
  void settle_authored_speed();
  double clip_length(int state) const;
  double normalized(const Run& run) const;
  void restart_layers();
  void apply_pending();
  void step(double seconds);
  void collect_events(Run& run, double seconds, std::vector<Firing>& out) const;
  void apply_pose();
  std::optional<Pose> pose_of(const Run& run) const;
  double phase_of(const Run& run) const;
  void bind_track_targets(Tracks& tracks);
  /// `shown`: what the layer shows now, if worked out already.
  void apply_tracks(const Tracks& tracks, const Run& run, float weight, bool base_layer,
                    const Shown* shown = nullptr);

  void write_pose(const Pose& pose);

  ControllerPtr controller_;
  float speed_ = 1.0f;
  std::uint32_t layer_count_ = 0;
  Layer first_layer_;
  std::unique_ptr<Extras> extras_;
  std::unique_ptr<Tracks> tracks_;  // once the node targets are bound
  // Also once bound: the object each track of each clip moves, the clips' tracks back to back
  // in the controller's order. Every frame reads these, when many players play from memory
  // that is cold: they sit in one list, a read away from the player.
  std::vector<Ref<SceneObject>> track_objects_;
  bool any_at_rest_ = false;
  std::vector<float> sampled_weights_;  // reused by weights tracks
};

}  // namespace engine
