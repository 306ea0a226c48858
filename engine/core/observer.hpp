// What the world reports to tools that watch a run (the simulator's transcript, tests).
// Every call comes on the frame loop's thread, at the moment the change happens.
#pragma once

#include <string_view>

namespace engine {

class Scene;
class SceneObject;
class Component;
class Button;
class AnimationPlayer;
class AudioPlayer;
struct SoundClip;

class WorldObserver {
 public:
  virtual ~WorldObserver() = default;

  /// A scene went live; its creation hooks have run.
  virtual void scene_loaded(const Scene&) {}
  /// An object's own active flag changed.
  virtual void active_changed(const SceneObject&, bool /*active*/) {}
  /// A live scene gained an object by cloning (`copy` is the root of the copied subtree).
  virtual void object_cloned(const SceneObject& /*copy*/) {}
  /// An object of a live scene was destroyed on purpose (not with its scene); it is still
  /// readable during the call.
  virtual void object_destroyed(const SceneObject&) {}
  /// A button's input-enabled flag changed.
  virtual void button_input_changed(const Button&, bool /*enabled*/) {}
  /// An animation player started a state (by a play request taking effect).
  virtual void animation_started(const AnimationPlayer&, std::string_view /*state*/) {}
  /// An animation player's playback speed went to 0 (frozen) or from 0 back above it.
  virtual void animation_frozen(const AnimationPlayer&, bool /*frozen*/) {}
  /// An audio player paused what it was playing, or went on with what it had paused.
  virtual void sound_paused(const AudioPlayer&, bool /*paused*/) {}
  /// An audio player started a clip, as its main clip or as an overlapping one-shot.
  virtual void sound_started(const AudioPlayer&, const SoundClip& /*clip*/, bool /*one_shot*/) {}
  /// A URL was handed to the operating system.
  virtual void url_opened(std::string_view /*url*/) {}
  /// A frame is about to begin (its clock has advanced) or has ended.
  virtual void frame_begun() {}
  virtual void frame_ended() {}
};

}  // namespace engine
