/*
 * Turns the world's notifications into transcript entries stamped with the current frame number.
 * Most are written at once, but active-flag and button changes are collected in one list and
 * written when the frame ends, or when the recorder is destroyed. The world and the transcript are
 * held by reference and must outlive the recorder.
 */
#include "sim/output/recorder.hpp"

#include <fmt/format.h>

#include "engine/core/scene.hpp"
#include "engine/playback/animation_player.hpp"
#include "engine/playback/audio_player.hpp"
#include "engine/ui/button.hpp"

namespace sim {

// The log callback captures this recorder and may write as soon as it is attached, so the sink is
// set up after the world and transcript references. The destructor has to undo both registrations.
Recorder::Recorder(engine::World& world, Transcript& transcript)
    : world_(world),
      out_(transcript),
      sink_(world.log().attach([this](const engine::LogLine& line) {
        write(std::string(engine::to_string(line.level)), "", line.text, true);
      })) {
  world_.add_observer(*this);
}

Recorder::~Recorder() {
  // Changes of a frame that never ended are written first, while the recorder is still registered.
  flush_changes();
  world_.remove_observer(*this);
  world_.log().detach(sink_);
}

void Recorder::write(std::string kind, std::string subject, std::string text, bool quoted) {
  out_.write(Entry{world_.clock().frame(), std::move(kind), std::move(subject), std::move(text),
                   quoted, false});
}

void Recorder::scene_loaded(const engine::Scene& scene) {
  // What changed in the old scene's last frame went with it; the new scene starts as loaded.
  changes_.clear();
  write("scene", scene.name(), fmt::format("loaded (build index {})", scene.build_index()));
}

// Finds the entry already collected for this object or button in the frame. The pointer leads into
// the vector and is good only until the next push_back.
Recorder::Change* Recorder::pending(const void* target, bool is_button) {
  for (Change& c : changes_) {
    const void* held = is_button ? static_cast<const void*>(c.button.get())
                                 : static_cast<const void*>(c.object.get());
    if (c.is_button == is_button && held == target) return &c;
  }
  return nullptr;
}

void Recorder::active_changed(const engine::SceneObject& object, bool active) {
  if (Change* c = pending(&object, false)) {
    c->now = active;
    return;
  }
  Change c;
  c.object = engine::Ref<engine::SceneObject>(const_cast<engine::SceneObject*>(&object));
  // The path is stored now, so that writing the entry does not need the object to exist by then.
  c.path = object.path();
  // The call comes after a change, so the earlier state is the opposite of the new one. An object
  // shown and then hidden again starts with before false and now true, then now turns false; the
  // two match and nothing is written.
  c.before = !active;
  c.now = active;
  changes_.push_back(std::move(c));
}

// Buttons share the list with objects, so both kinds come out in the order in which they first
// changed.
void Recorder::button_input_changed(const engine::Button& button, bool enabled) {
  if (Change* c = pending(&button, true)) {
    c->now = enabled;
    return;
  }
  Change c;
  c.button = engine::Ref<engine::Button>(const_cast<engine::Button*>(&button));
  c.is_button = true;
  c.path = button.object().path();
  c.before = !enabled;
  c.now = enabled;
  changes_.push_back(std::move(c));
}

void Recorder::object_cloned(const engine::SceneObject& copy) {
  write("added", copy.path(), copy.active_in_hierarchy() ? "" : "(hidden)");
}

void Recorder::object_destroyed(const engine::SceneObject& object) {
  write("removed", object.path(), "");
}

// A root object, or a reference that no longer yields an object, has no parent to hide it and
// counts as noticeable.
bool Recorder::noticeable(const Change& c) {
  // Under a parent that is hidden when the frame is drawn, an object's own flag shows nothing.
  const engine::SceneObject* o = c.object.get();
  const engine::SceneObject* parent = o ? o->parent() : nullptr;
  return !parent || parent->active_in_hierarchy();
}

void Recorder::frame_ended() {
  flush_changes();
}

void Recorder::flush_changes() {
  std::vector<Change> changes;
  // Swapping empties the member before anything is written, so a change reported meanwhile goes
  // into a fresh list and does not disturb the loop.
  changes.swap(changes_);
  for (const Change& c : changes) {
    if (c.before == c.now) continue;
    // The parent test applies to objects only; a button's input change is written even if the
    // button is hidden.
    if (!c.is_button && !noticeable(c)) continue;
    if (!c.is_button)
      write(c.now ? "shown" : "hidden", c.path, "");
    else
      write("button", c.path, c.now ? "input enabled" : "input disabled");
  }
}

void Recorder::animation_started(const engine::AnimationPlayer& player, std::string_view state) {
  write("animation", player.object().path(), fmt::format("plays \"{}\"", state));
}

void Recorder::sound_started(const engine::AudioPlayer& player, const engine::SoundClip& clip,
                             bool one_shot) {
  write("sound", player.object().path(),
        fmt::format("plays \"{}\"{}", clip.name, one_shot ? " once, over the rest" : ""));
}

void Recorder::animation_frozen(const engine::AnimationPlayer& player, bool frozen) {
  write("animation", player.object().path(), frozen ? "frozen" : "runs");
}

void Recorder::sound_paused(const engine::AudioPlayer& player, bool paused) {
  write("sound", player.object().path(), paused ? "paused" : "goes on");
}

void Recorder::url_opened(std::string_view url) {
  // The URL has no object as its subject, so the subject stays empty and the address is passed as
  // quoted text, as log lines are.
  write("url", "", std::string(url), true);
}

}  // namespace sim
