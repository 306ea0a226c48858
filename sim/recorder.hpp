// Writes what the world reports into the transcript: log lines with their level, scene loads,
// objects shown and hidden, button input changes, the animations and sounds that start, and
// URLs handed to the operating system.
#pragma once

#include "engine/log.hpp"
#include "engine/observer.hpp"
#include "engine/world.hpp"
#include "sim/transcript.hpp"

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
  void animation_started(const engine::AnimationPlayer& player, std::string_view state) override;
  void sound_started(const engine::AudioPlayer& player, std::string_view clip,
                     bool one_shot) override;
  void url_opened(std::string_view url) override;

 private:
  void write(std::string kind, std::string subject, std::string text);

  engine::World& world_;
  Transcript& out_;
  engine::Log::SinkId sink_;
};

}  // namespace sim
