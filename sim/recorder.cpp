/*
 * Turns what the world reports into transcript entries. It registers as a log sink and as a world
 * observer for its whole lifetime, and each callback reduces its event to a kind, a subject and a
 * text. They share one helper that stamps the entry from the world's clock at the moment of the
 * report. The world and the transcript are held by reference and must outlive the recorder.
 */
#include "sim/recorder.hpp"

#include <fmt/format.h>

#include "engine/animation_player.hpp"
#include "engine/audio_player.hpp"
#include "engine/button.hpp"
#include "engine/scene.hpp"

namespace sim {

// The sink is attached during member initialisation; its callback uses world_ and out_, which are
// declared before sink_ and so are already bound.
Recorder::Recorder(engine::World& world, Transcript& transcript)
    : world_(world),
      out_(transcript),
      sink_(world.log().attach([this](const engine::LogLine& line) {
        write(std::string(engine::to_string(line.level)), "", line.text);
      })) {
  world_.add_observer(*this);
}

Recorder::~Recorder() {
  world_.remove_observer(*this);
  world_.log().detach(sink_);
}

void Recorder::write(std::string kind, std::string subject, std::string text) {
  out_.write(Entry{world_.clock().real_time(), world_.clock().frame(), std::move(kind),
                   std::move(subject), std::move(text)});
}

void Recorder::scene_loaded(const engine::Scene& scene) {
  write("scene", scene.name(), fmt::format("loaded (build index {})", scene.build_index()));
}

void Recorder::active_changed(const engine::SceneObject& object, bool active) {
  write(active ? "shown" : "hidden", object.path(), "");
}

void Recorder::button_input_changed(const engine::Button& button, bool enabled) {
  write("button", button.object().path(), enabled ? "input enabled" : "input disabled");
}

void Recorder::animation_started(const engine::AnimationPlayer& player, std::string_view state) {
  write("animation", player.object().path(), fmt::format("plays \"{}\"", state));
}

void Recorder::sound_started(const engine::AudioPlayer& player, std::string_view clip,
                             bool one_shot) {
  write("sound", player.object().path(),
        fmt::format("plays \"{}\"{}", clip, one_shot ? " once, over the rest" : ""));
}

void Recorder::url_opened(std::string_view url) {
  write("url", "", std::string(url));
}

}  // namespace sim
