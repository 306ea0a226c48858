// Writes what the world reports into the transcript: log lines with their level, scene loads,
// objects shown and hidden, button input changes, the animations and sounds that start, and
// URLs handed to the operating system.
//
// Shown, hidden and input-enabled are what a visitor sees when the frame is drawn: they are
// written at the end of the frame, for the objects and buttons whose state then differs from
// the state at the start of the frame, in the order they first changed. A button that two
// components set back and forth within one frame is therefore not reported at all, nor is an
// object whose parent is hidden when the frame is drawn.
#pragma once

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/observer.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/button.hpp"
#include "sim/output/transcript.hpp"

namespace sim {

class Recorder final : public engine::WorldObserver {
 public:
  Recorder(engine::World& world, Transcript& transcript);
  ~Recorder() override;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  void scene_loaded(const engine::Scene& scene) override;
  void active_changed(const engine::SceneObject& object, bool active) override;
  void button_input_changed(const engine::Button& button, bool enabled) override;
  void object_cloned(const engine::SceneObject& copy) override;
  void object_destroyed(const engine::SceneObject& object) override;
  void animation_started(const engine::AnimationPlayer& player, std::string_view state) override;
  void animation_frozen(const engine::AnimationPlayer& player, bool frozen) override;
  void sound_paused(const engine::AudioPlayer& player, bool paused) override;
  void sound_started(const engine::AudioPlayer& player, const engine::SoundClip& clip,
                     bool one_shot) override;
  void url_opened(std::string_view url) override;
  void frame_ended() override;

 private:
  // A state that changed during the frame: what it was before, and where to read it now.
  struct Change {
    engine::Ref<engine::SceneObject> object;
    engine::Ref<engine::Button> button;
    bool is_button = false;  // an input-enabled change, else an active-flag change
    std::string path;
    bool before = false;
    bool now = false;
  };

  void write(std::string kind, std::string subject, std::string text, bool quoted = false);
  Change* pending(const void* target, bool is_button);
  static bool noticeable(const Change& c);
  void flush_changes();

  engine::World& world_;
  Transcript& out_;
  engine::Log::SinkId sink_;
  std::vector<Change> changes_;
};

}  // namespace sim
