/*
 * Carries out a scenario's commands one at a time against a running world. run() hands each
 * command to execute(), which picks a handler; the handler looks up what the line names, reports
 * through step_failed() if it cannot go on, and otherwise acts on the world and writes a
 * transcript entry. Frames pass through step() and advance(), which count them against the run's
 * budget and do nothing once halted() is true. Gestures and loads step their own frames, while raw
 * touches, settings and tracking changes leave the stepping to a later command.
 */
#include "sim/runner/runner.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/transform.hpp"
#include "engine/ui/ui_rect.hpp"
#include "loader/format/setting_parsers.hpp"
#include "sim/scenario/limits.hpp"
#include "sim/scenario/scene_values.hpp"
#include "xr/location_tracking_service.hpp"

namespace sim {

namespace {

// Fingers of the simulator's own gestures, above the ids scenarios may use (limits::max_finger).
constexpr int tap_finger = 1000;
constexpr int drag_finger = 1001;
constexpr int pinch_fingers[2] = {1002, 1003};
constexpr float pinch_start_distance = 200.0f;

std::string vector_text(engine::Vec2 v) {
  return fmt::format("({}, {})", v.x, v.y);
}

// A scenario value as JSON, as the parser wrote it; an empty value is null.
engine::Result<loader::Json> json_of(const std::string& text) {
  if (text.empty()) return loader::Json(nullptr);
  // With exceptions turned off, bad JSON comes back as a discarded value, which becomes an
  // ordinary error on the next line.
  loader::Json value = loader::Json::parse(text, nullptr, false);
  if (value.is_discarded()) return engine::fail("the value is not valid JSON");
  return value;
}

// What a line names in the running scene, if one is.
engine::Result<engine::SceneObject*> object_in(const engine::Scene* scene, std::string_view path) {
  if (!scene) return engine::fail("no scene is loaded");
  return object_at(*scene, path);
}

engine::Result<engine::Component*> component_in(const engine::Scene* scene, std::string_view ref) {
  if (!scene) return engine::fail("no scene is loaded");
  return component_at(*scene, ref);
}

}  // namespace

// Constructing history_ attaches it to the world's log, so lines logged before run() starts are
// recorded too.
Runner::Runner(engine::World& world, Transcript& transcript, RunOptions options)
    : world_(world), out_(transcript), options_(options), history_(world) {}

// Errors are added to those already held. One is enough to make both should_stop() and halted()
// true, which ends the command loop and the frame loops inside a command.
void Runner::scene_refused(const engine::Errors& errors) {
  result_.refused.insert(result_.refused.end(), errors.begin(), errors.end());
}

// Asked between commands only, so with fail_fast a command that has failed still finishes its own
// work. A spent frame budget is not a reason here: later commands still run, but step() no longer
// moves the world for them.
bool Runner::should_stop() const {
  if (stopped_ || !result_.refused.empty()) return true;
  return options_.fail_fast && !result_.first_failure.empty();
}

RunResult Runner::run(const Scenario& scenario) {
  file_ = scenario.file;
  for (const Command& c : scenario.commands) {
    if (should_stop()) break;
    // Points into the caller's scenario, so it is cleared after the loop and current() does not
    // outlive the commands.
    current_ = &c;
    if (options_.verbose)
      out_.write(Entry{now(), "line", fmt::format("{}:{}", file_, c.line), c.source, false, true});
    execute(c);
  }
  current_ = nullptr;
  return result_;
}

bool Runner::halted() const {
  return stopped_ || !result_.refused.empty() || frames_run_ >= limits::run_frames;
}

void Runner::step() {
  // The budget is checked before a run starts; this only guards against a miscount.
  if (halted()) return;
  ++frames_run_;
  // A hook has to see every frame in full, so idle frames are taken only without one.
  if (options_.skip_idle_frames && !on_step_ && world_.next_frame_is_idle())
    world_.step_idle();
  else
    world_.step();
  // The hook runs after the frame, so the frame on which it returns false has been stepped and
  // counted.
  if (on_step_ && !on_step_()) stopped_ = true;
}

// Spends idle frames in bulk and the others singly. With 100 frames to go and 60 run as idle, 40
// are left; step() takes one, and the loop tries for idle frames again with 39. That single step
// also guarantees progress when no frame could be run as idle.
void Runner::advance(std::int64_t frames) {
  while (frames > 0 && !halted()) {
    if (options_.skip_idle_frames && !on_step_) {
      // The cap keeps a bulk skip from running past the frame budget, which halted() checks only
      // between rounds.
      const std::int64_t idle =
          world_.run_idle_frames(std::min(frames, limits::run_frames - frames_run_));
      frames -= idle;
      frames_run_ += idle;
      // Without this a wait that ends on an idle frame would step one frame too many.
      if (frames == 0) break;
    }
    step();
    --frames;
  }
}

void Runner::note(const Command&, std::string kind, std::string subject, std::string text) {
  out_.write(Entry{now(), std::move(kind), std::move(subject), std::move(text), false, true});
}

void Runner::fail(const Command& c, const std::string& message) {
  const std::string where = fmt::format("{}:{}", file_, c.line);
  // Only the first failure is kept for the result, while each one goes to the transcript. The
  // counts are left to the caller, as step_failed() does.
  if (result_.first_failure.empty())
    result_.first_failure = fmt::format("{}: {}: {}", where, c.source, message);
  out_.write(Entry{now(), "failed", where, fmt::format("{}: {}", c.source, message), false, true});
}

void Runner::step_failed(const Command& c, const std::string& message) {
  ++result_.steps_failed;
  fail(c, message);
}

// Seconds are rounded up to whole frames: with a frame step of 1/60, 0.51 s is 30.6 frames and
// gives 31. The small subtraction absorbs floating-point error, so that 0.5 s computed as a hair
// over 30 stays 30. Zero seconds gives 0 frames.
std::int64_t Runner::frames_for(const Duration& d) const {
  if (d.frames >= 0) return d.frames;
  const double frames = d.seconds / world_.clock().frame_step();
  return static_cast<std::int64_t>(std::ceil(frames - 1e-6));
}

// False means that the failure has already been reported, so callers just return. They call it
// before any input is sent, so a failed gesture leaves no finger down.
bool Runner::ui_centre(const Command& c, const std::string& path, engine::Vec2& out) {
  auto o = object_in(world_.scene(), path);
  // A null rect covers both a missing object and an object without a UiRect; the message below
  // tells them apart by o.
  engine::UiRect* rect = o ? (*o)->get<engine::UiRect>() : nullptr;
  if (!rect) {
    step_failed(c, o ? fmt::format("\"{}\" has no UiRect to touch", path) : o.error().message);
    return false;
  }
  out = rect->screen_center();
  return true;
}

// The kinds that share a handler are told apart again inside it by c.kind.
void Runner::execute(const Command& c) {
  using K = Command::Kind;
  switch (c.kind) {
    case K::wait:
      advance(frames_for(c.duration));
      break;
    case K::tap:
      gesture_tap(c);
      break;
    case K::drag:
      gesture_drag(c);
      break;
    case K::pinch:
      gesture_pinch(c);
      break;
    case K::touch_down:
    case K::touch_move:
    case K::touch_up:
    case K::touch_cancel:
      touch(c);
      break;
    case K::touch_drag:
      touch_drag(c);
      break;
    case K::track_found:
    case K::track_lost:
    case K::track_rate:
      track(c);
      break;
    case K::time_scale:
      // What the clock refuses is reported as not done, never as done.
      if (world_.clock().set_time_scale(c.number, world_.log()))
        note(c, "timescale", "", fmt::format("{}", c.number));
      else
        step_failed(c, "the clock refused the time scale");
      break;
    case K::load:
      load(c);
      break;
    case K::call:
      call(c);
      break;
    case K::set_setting:
      set_setting(c);
      break;
    case K::set_transform:
      set_transform(c);
      break;
    case K::enable:
    case K::disable:
      enable(c);
      break;
    case K::activate:
    case K::deactivate:
      activate(c);
      break;
    case K::remember:
      remember(c);
      break;
    case K::aim:
      aim(c);
      break;
    case K::mark:
      // The ends are the numbers the next line and URL will get, so what came before the mark
      // falls outside it. Using a mark's name again replaces the earlier mark.
      marks_[c.text] = Mark{now(), history_.lines().end(), history_.urls().end()};
      note(c, "mark", c.text, "");
      break;
    case K::note:
      note(c, "note", "", c.text);
      break;
    case K::shot:
      note(c, "shot", c.text, "");
      if (take_shot_) take_shot_(c.text);
      break;
    case K::expect:
      expect(c);
      break;
    case K::camera:
      camera(c);
      break;
  }
}

void Runner::gesture_tap(const Command& c) {
  engine::Vec2 at;
  if (!ui_centre(c, c.path, at)) return;
  note(c, "tap", c.path, "");
  // Press and release each get a frame of their own, so the app sees the finger down for one frame
  // and lifted in the next. A tap therefore costs two frames.
  world_.input().press(tap_finger, at);
  step();
  world_.input().release(tap_finger);
  step();
}

void Runner::gesture_drag(const Command& c) {
  engine::Vec2 start;
  if (!ui_centre(c, c.path, start)) return;
  note(c, "drag", c.path, "by " + vector_text(c.vector));
  engine::Input& input = world_.input();
  input.press(drag_finger, start);
  step();
  // At least one move is made even for a zero duration, which also keeps the division by n below
  // valid. The whole drag takes n + 2 frames, with the press and the release.
  const std::int64_t n = std::max<std::int64_t>(1, frames_for(c.duration));
  for (std::int64_t k = 1; k <= n && !halted(); ++k) {
    const float part = static_cast<float>(static_cast<double>(k) / static_cast<double>(n));
    // Each position is worked out from the start rather than from the last one, so rounding does
    // not build up and the last move has the full offset. An offset of 90 pixels over 3 frames
    // gives 30, 60 and 90.
    input.move(drag_finger, start + c.vector * part);
    step();
  }
  // Reached also when the loop was cut short by halted(), so the finger is lifted in the input
  // even if no frame follows.
  input.release(drag_finger);
  step();
}

void Runner::gesture_pinch(const Command& c) {
  engine::Vec2 centre;
  if (!ui_centre(c, c.path, centre)) return;
  note(c, "pinch", c.path, fmt::format("by {}", c.number));
  engine::Input& input = world_.input();
  // Puts the two fingers on a horizontal line, half the distance to either side of the centre, so
  // the middle of the pinch stays on the object. At the start distance of 200 they are 100 pixels
  // left and right of it.
  auto place = [&](float distance, bool press) {
    const engine::Vec2 half(distance / 2.0f, 0.0f);
    for (int i = 0; i < 2; ++i) {
      const engine::Vec2 p = centre + (i == 0 ? -half : half);
      if (press)
        input.press(pinch_fingers[i], p);
      else
        input.move(pinch_fingers[i], p);
    }
  };
  place(pinch_start_distance, true);
  step();
  const std::int64_t n = std::max<std::int64_t>(1, frames_for(c.duration));
  // The factor scales the start distance, and the loop moves evenly towards the result: a factor
  // of 2 over 4 frames gives 250, 300, 350 and 400.
  const double end = pinch_start_distance * c.number;
  for (std::int64_t k = 1; k <= n && !halted(); ++k) {
    const double part = static_cast<double>(k) / static_cast<double>(n);
    place(static_cast<float>(pinch_start_distance + (end - pinch_start_distance) * part), false);
    step();
  }
  for (int f : pinch_fingers) input.release(f);
  step();
}

// No frame is stepped here, so several fingers can change before the same frame. fingers_ follows
// each press, move and lift, because touch_drag() starts from the position it holds.
void Runner::touch(const Command& c) {
  using K = Command::Kind;
  engine::Input& input = world_.input();
  const std::string finger = fmt::format("finger {}", c.finger);
  // The check before the run follows the fingers too; this keeps the runner honest alone.
  const bool down = fingers_.contains(c.finger);
  if (c.kind == K::touch_down && down) return step_failed(c, finger + " is already down");
  if (c.kind != K::touch_down && !down) return step_failed(c, finger + " is not down");
  switch (c.kind) {
    case K::touch_down:
      input.press(c.finger, c.vector);
      fingers_[c.finger] = c.vector;
      note(c, "touch", finger, "down at " + vector_text(c.vector));
      break;
    case K::touch_move:
      input.move(c.finger, c.vector);
      fingers_[c.finger] = c.vector;
      note(c, "touch", finger, "moves to " + vector_text(c.vector));
      break;
    case K::touch_up:
      input.release(c.finger);
      fingers_.erase(c.finger);
      note(c, "touch", finger, "up");
      break;
    // execute() sends only four kinds here, so this case is touch_cancel.
    default:
      input.cancel(c.finger);
      fingers_.erase(c.finger);
      note(c, "touch", finger, "cancelled");
      break;
  }
}

void Runner::touch_drag(const Command& c) {
  auto it = fingers_.find(c.finger);
  if (it == fingers_.end()) return step_failed(c, fmt::format("finger {} is not down", c.finger));
  note(c, "touch", fmt::format("finger {}", c.finger), "drags by " + vector_text(c.vector));
  // This has to be a copy: the loop overwrites the same map entry, and a reference would add each
  // offset on top of the last.
  const engine::Vec2 start = it->second;
  const std::int64_t n = std::max<std::int64_t>(1, frames_for(c.duration));
  for (std::int64_t k = 1; k <= n && !halted(); ++k) {
    const float part = static_cast<float>(static_cast<double>(k) / static_cast<double>(n));
    // Kept up to date on each frame, so that a later move or drag starts where this one got to,
    // even if the run halts midway. The finger stays down afterwards.
    fingers_[c.finger] = start + c.vector * part;
    world_.input().move(c.finger, start + c.vector * part);
    step();
  }
}

void Runner::track(const Command& c) {
  engine::Scene* scene = world_.scene();
  engine::SceneObject* o = scene ? scene->find(c.path) : nullptr;
  xr::ARLocation* location = o ? o->get<xr::ARLocation>() : nullptr;
  xr::LocationTrackingService* service =
      scene ? xr::LocationTrackingService::find(*scene) : nullptr;
  // Both the location and the service are needed. When both are absent, the message names the
  // location.
  if (!location || !service)
    return step_failed(c, !location ? fmt::format("no AR location at \"{}\"", c.path)
                                    : std::string("the scene has no location tracking service"));
  if (c.kind == Command::Kind::track_rate) {
    service->set_report_rate(*location, static_cast<float>(c.number));
    note(c, "tracking", c.path, fmt::format("reported {} times a second", c.number));
    return;
  }
  const bool found = c.kind == Command::Kind::track_found;
  service->set_visible(*location, found);
  note(c, "tracking", c.path, found ? "in sight" : "out of sight");
}

void Runner::load(const Command& c) {
  // Names and indices were checked against the build list before the run.
  const bool by_index = c.path.find_first_not_of("0123456789") == std::string::npos;
  // A path made of digits alone is taken as an index, so "3" goes by number and "level3" by name.
  const bool ok = by_index ? world_.load_scene(std::stoi(c.path)) : world_.load_scene(c.path);
  if (!ok) return step_failed(c, fmt::format("the build list has no scene \"{}\"", c.path));
  note(c, "load", c.path, "");
  // The load is carried out at the end of a frame; the next frame is the new scene's first,
  // with its first-frame hooks. Expectations after a load see the scene as it opens.
  step();
  step();
}

void Runner::call(const Command& c) {
  engine::Scene* scene = world_.scene();
  auto found = component_in(scene, c.path);
  if (!found) return step_failed(c, found.error().message);
  engine::Component* comp = *found;
  const engine::TypeInfo* info = engine::Registry::shared().find(*comp);
  const engine::OperationInfo* op = info ? info->operation(c.member) : nullptr;
  if (!op)
    return step_failed(c, fmt::format("{} has no operation \"{}\"", comp->type_name(), c.member));
  engine::Argument arg;
  if (op->arg != engine::ArgKind::none) {
    // scene cannot be null here, because component_in() fails without one.
    LiveContext context(*scene);
    auto value = json_of(c.text);
    auto parsed = value ? loader::parse_argument(op->arg, *value, context)
                        : engine::Result<engine::Argument>(value.failure());
    if (!parsed) return step_failed(c, fmt::format("the argument: {}", parsed.error().message));
    arg = std::move(*parsed);
  }
  // Written before the operation runs, so that whatever the operation puts in the transcript comes
  // after the call that caused it.
  note(c, "call", c.path + "." + c.member, c.text);
  op->invoke(*comp, arg);
}

void Runner::set_setting(const Command& c) {
  engine::Scene* scene = world_.scene();
  auto found = component_in(scene, c.path);
  if (!found) return step_failed(c, found.error().message);
  engine::Component* comp = *found;
  const engine::TypeInfo* info = engine::Registry::shared().find(*comp);
  const engine::SettingInfo* s = info ? info->setting(c.member) : nullptr;
  // A setting that exists but is not authored, or has no assign function, is reported as if there
  // were none.
  if (!s || !s->authored || !s->assign)
    return step_failed(c, fmt::format("{} has no setting \"{}\"", comp->type_name(), c.member));
  LiveContext context(*scene);
  auto value = json_of(c.text);
  if (!value) return step_failed(c, value.error().message);
  // The setting's own description decides how the JSON is read, and assign may still refuse a
  // value that parsed. Each failure returns before settings_edited(), so the component is told
  // only of a change that went through.
  auto parsed = loader::parse_setting(*s, *value, context);
  if (!parsed) return step_failed(c, parsed.error().message);
  if (auto assigned = s->assign(*comp, *parsed); !assigned)
    return step_failed(c, assigned.error().message);
  comp->settings_edited();
  note(c, "set", c.path + "." + c.member, c.text);
}

void Runner::set_transform(const Command& c) {
  auto o = object_in(world_.scene(), c.path);
  if (!o) return step_failed(c, o.error().message);
  auto parsed = json_of(c.text);
  if (!parsed || !parsed->is_array() || parsed->size() != 3)
    return step_failed(c, "the value is not a vector of three numbers");
  const loader::Json& value = *parsed;
  const engine::Vec3 v(value[0].get<float>(), value[1].get<float>(), value[2].get<float>());
  if (auto written = write_transform(**o, c.member, v); !written)
    return step_failed(c, written.error().message);
  // The entry shows the vector after its conversion to floats, whereas set_setting() repeats the
  // scenario's text.
  note(c, "set", c.path + "." + c.member, engine::detail::describe_value(v));
}

void Runner::activate(const Command& c) {
  engine::Scene* scene = world_.scene();
  if (!scene) return step_failed(c, "no scene is loaded");
  auto o = object_at(*scene, c.path);
  if (!o) return step_failed(c, o.error().message);
  const bool on = c.kind == Command::Kind::activate;
  // Written ahead of the change, so entries that the change sets off follow it in the transcript.
  note(c, "set", c.path + ".active", on ? "true" : "false");
  (*o)->set_active(on);
}

void Runner::remember(const Command& c) {
  engine::Scene* scene = world_.scene();
  if (!scene) return step_failed(c, "no scene is loaded");
  auto value = read_value(*scene, c.value);
  if (!value) return step_failed(c, value.error().message);
  // Stored as the text that was read, so later changes in the scene do not affect it. Remembering
  // under the same name again replaces the value; a failed read returns earlier and leaves the map
  // as it was.
  remembered_[c.text] = *value;
  note(c, "remember", c.text, *value);
}

void Runner::enable(const Command& c) {
  auto comp = component_in(world_.scene(), c.path);
  if (!comp) return step_failed(c, comp.error().message);
  const bool on = c.kind == Command::Kind::enable;
  (*comp)->set_enabled(on);
  note(c, on ? "enabled" : "disabled", c.path, "");
}

void Runner::aim(const Command& c) {
  auto o = object_in(world_.scene(), c.path);
  if (!o) return step_failed(c, o.error().message);
  // Both objects are looked up before anything turns, so a missing target leaves the first object
  // as it was.
  auto target = object_in(world_.scene(), c.text);
  if (!target) return step_failed(c, target.error().message);
  // Turns once, towards where the target is now; nothing here follows it if it moves later.
  if (!(*o)->transform().look_at((*target)->transform().position()))
    return step_failed(c, "the turn was refused");
  note(c, "aim", c.path, "at " + c.text);
}

}  // namespace sim

namespace sim {

// The work is done by the hook given to on_camera(), and its error text becomes the step's
// failure. An empty photo is passed on as it is and shows as "none" in the transcript.
void Runner::camera(const Command& c) {
  if (!show_photo_)
    return step_failed(c, "this build has no visual localiser: camera runs in the native plinth");
  if (auto shown = show_photo_(c.text); !shown) return step_failed(c, shown.error().message);
  note(c, "camera", c.text.empty() ? "none" : c.text, "");
}

}  // namespace sim
