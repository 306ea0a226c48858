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

class WorldObserver {
 public:
  virtual ~WorldObserver() = default;

  /// A scene went live; its creation hooks have run.
  virtual void scene_loaded(const Scene&) {}
  /// An object's own active flag changed.
  virtual void active_changed(const SceneObject&, bool /*active*/) {}
  /// A button's input-enabled flag changed.
  virtual void button_input_changed(const Button&, bool /*enabled*/) {}
  /// An animation player started a state (by a play request taking effect).
  virtual void animation_started(const AnimationPlayer&, std::string_view /*state*/) {}
  /// An audio player started a clip, as its main clip or as an overlapping one-shot.
  virtual void sound_started(const AudioPlayer&, std::string_view /*clip*/, bool /*one_shot*/) {}
  /// A URL was handed to the operating system.
  virtual void url_opened(std::string_view /*url*/) {}
  /// A frame is about to begin (its clock has advanced) or has ended.
  virtual void frame_begun() {}
  virtual void frame_ended() {}
};

}  // namespace engine
