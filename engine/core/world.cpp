/*
 * Drives the program one frame at a time and swaps scenes at the frame's end. Each full step
 * advances the clock first, so everything after it sees the new time, and carries out a requested
 * load last, when no phase is still working on the old scene. Requests only store a build index;
 * the load itself builds the new scene aside and replaces the current one if that succeeds. Idle
 * frames take a shorter path that moves the clock and tells observers, nothing more.
 */
#include "engine/core/world.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/scene.hpp"

namespace engine {

World::World(std::uint32_t seed) : random_(seed) {}

World::~World() {
  // Members are destroyed in reverse order of declaration, which would end the services before the
  // scene. Clearing both by hand keeps the services there while the scene is torn down.
  if (scene_) scene_->teardown();
  scene_.reset();
  services_.clear();
}

bool World::set_screen_size(Vec2 size) {
  if (!is_finite(size) || size.x < 1.0f || size.y < 1.0f) {
    log_.error(fmt::format("Refused the screen size {} x {}: both must be at least one pixel.",
                           size.x, size.y));
    return false;
  }
  screen_size_ = size;
  return true;
}

bool World::start(int build_index) {
  const BuildList::Entry* entry = build_list_.find(build_index);
  if (!entry) {
    log_.error(fmt::format("Cannot load scene {}: the build list has no scene with that index.",
                           build_index));
    return false;
  }
  // Loads without asking the scene gate, and leaves a pending request as it is.
  return load_now(*entry);
}

bool World::start(std::string_view name) {
  const BuildList::Entry* entry = build_list_.find(name);
  if (!entry) {
    log_.error(
        fmt::format("Cannot load scene \"{}\": the build list has no scene of that name.", name));
    return false;
  }
  return load_now(*entry);
}

bool World::load_scene(int build_index) {
  const BuildList::Entry* entry = build_list_.find(build_index);
  if (!entry) {
    log_.error(fmt::format("Cannot load scene {}: the build list has no scene with that index.",
                           build_index));
    return false;
  }
  // The first request stays until the end of a frame carries it out, so while the gate holds it
  // back, requests from later frames are dropped too. True means the scene is known, not that this
  // request won.
  if (!pending_load_) pending_load_ = entry->index;
  return true;
}

bool World::load_scene(std::string_view name) {
  const BuildList::Entry* entry = build_list_.find(name);
  if (!entry) {
    log_.error(
        fmt::format("Cannot load scene \"{}\": the build list has no scene of that name.", name));
    return false;
  }
  if (!pending_load_) pending_load_ = entry->index;
  return true;
}

bool World::load_now(const BuildList::Entry& entry) {
  // Build the new scene to the side first, so that a refused scene leaves the current one
  // untouched and nothing half built ever runs.
  auto next = std::make_unique<Scene>(*this, entry.name, entry.index);
  if (!entry.recipe || !entry.recipe(*next)) {
    log_.error(
        fmt::format("Scene \"{}\" could not be loaded; the current scene stays.", entry.name));
    return false;
  }
  if (scene_) {
    scene_->teardown();
    scene_.reset();
  }
  scene_ = std::move(next);
  scene_->go_live();
  notify([&](WorldObserver& o) { o.scene_loaded(*scene_); });
  return true;
}

void World::step() {
  clock_.advance();
  notify([](WorldObserver& o) { o.frame_begun(); });
  if (scene_) scene_->run_first_frame_hooks();
  // With no finger down or pending and no touch shown, the frame's input has nothing to do.
  if (!input_.idle()) input_.begin_frame();
  // By index: a phase may make a service that registers a phase of its own.
  for (std::size_t i = 0; i < input_phases_.size(); ++i) input_phases_[i]();
  if (scene_) scene_->run_updates();
  scheduler_.resume_due(clock_);
  if (scene_) scene_->advance_players(clock_);
  if (scene_) scene_->free_destroyed();
  if (pending_load_) {
    const BuildList::Entry* entry = build_list_.find(*pending_load_);
    if (!entry || !scene_gate_ || scene_gate_(*entry)) {
      // Cleared before the load, so that a request made while the new scene starts is kept for the
      // next frame, and a load that fails is not tried again every frame.
      pending_load_.reset();
      if (entry) load_now(*entry);
    }
  }
  notify([](WorldObserver& o) { o.frame_ended(); });
}

bool World::next_frame_is_idle() const {
  if (pending_load_ || !input_.idle() || (scene_ && !scene_->idle())) return false;
  // Tries the advance on a copy; the world's own clock does not move.
  Clock next = clock_;
  next.advance();
  return !scheduler_.any_due(next);
}

void World::step_idle() {
  clock_.advance();
  notify([](WorldObserver& o) { o.frame_begun(); });
  notify([](WorldObserver& o) { o.frame_ended(); });
}

std::int64_t World::run_idle_frames(std::int64_t most) {
  if (most <= 0 || pending_load_ || !input_.idle() || (scene_ && !scene_->idle())) return 0;
  std::int64_t run = 0;
  while (run < most) {
    Clock next = clock_;
    next.advance();
    if (scheduler_.any_due(next)) break;
    // Taken over only once nothing is due: if a sequence falls due in the third frame, two run and
    // the clock stops before the third, which is left for a full step.
    clock_ = next;
    notify([](WorldObserver& o) { o.frame_begun(); });
    notify([](WorldObserver& o) { o.frame_ended(); });
    ++run;
  }
  return run;
}

void World::step_frames(int frames) {
  for (int i = 0; i < frames; ++i) step();
}

void World::step_seconds(double seconds) {
  // The tolerance keeps a clock that lands a rounding error short of the end from costing one more
  // frame.
  const double end = clock_.real_time() + seconds - Scheduler::time_tolerance;
  while (clock_.real_time() < end) step();
}

bool World::open_url(const std::string& url) {
  for (std::size_t i = 0; i < url.size(); ++i) {
    // Unsigned, since bytes from 0x80 up, as in UTF-8 text, could otherwise be negative and pass
    // for control characters.
    const auto c = static_cast<unsigned char>(url[i]);
    if (c < 0x20 || c == 0x7f) {
      // The URL itself would carry the character into the log; its place says enough.
      log_.error(
          fmt::format("Refused to open a URL: byte {} of it is the control character "
                      "0x{:02x}; nothing was opened.",
                      i + 1, c));
      return false;
    }
  }
  if (url_handler_ && !url_handler_(url)) return false;
  opened_urls_.push_back(url);
  notify([&](WorldObserver& o) { o.url_opened(url); });
  return true;
}

void World::add_observer(WorldObserver& observer) {
  // Kept as a plain pointer, so the observer must be removed before it is destroyed.
  observers_.push_back(&observer);
}

void World::remove_observer(WorldObserver& observer) {
  std::erase(observers_, &observer);
}

}  // namespace engine
