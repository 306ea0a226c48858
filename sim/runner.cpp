/*
 * Plays a scenario's commands one by one against a world, turning gestures into finger input and
 * checking expectations against the current scene, the log and the opened URLs. Commands that take
 * time move the world on through one stepping function, which calls the frame hook and remembers
 * if it asked to stop. Failures are counted and written without ending the run. Positions of raw
 * touches, and how far the log and URLs have been matched, carry over from one command to the
 * next, so the order of commands matters.
 */
#include "sim/runner.hpp"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

#include "content/component_ref.hpp"
#include "content/setting_parsers.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/ui_rect.hpp"
#include "xr/location_tracking_service.hpp"

namespace sim {

namespace {

// Fingers of the simulator's own gestures, clear of the ids scenarios use for raw touches.
constexpr int tap_finger = 1000;
constexpr int drag_finger = 1001;
constexpr int pinch_fingers[2] = {1002, 1003};
constexpr float pinch_start_distance = 200.0f;

// The whole string must be a number: "12" is accepted, while "12a", " 12" and an empty string are
// not. This is what lets callers tell a build index from a scene name.
bool as_number(const std::string& s, double& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end;
}

// An argument as written, without the quotes of a quoted text.
std::string unquoted(const std::string& a) {
  // The size check keeps a lone quote as it is. A quoted pair with nothing inside gives an empty
  // text.
  return a.size() >= 2 && a.front() == '"' ? a.substr(1, a.size() - 2) : a;
}

// "path#Type" or "path#Type[n]" to a component of the current scene.
engine::Component* component_at(engine::Scene& scene, const std::string& ref, std::string& why) {
  return content::find_component(
      ref,
      [&scene](std::string_view path, std::string& reason) {
        engine::SceneObject* o = scene.find(path);
        if (!o) reason = fmt::format("no object at \"{}\"", path);
        return o;
      },
      why);
}

// A call's argument as the scene file loader reads one: a text as written, anything else as
// the JSON value it spells ("5", "0.5", "true").
content::Json argument_value(engine::ArgKind kind, const std::string& a) {
  // The last argument turns exceptions off, so text that is not JSON gives a discarded value and
  // is left for read_argument to judge.
  if (kind == engine::ArgKind::text) return unquoted(a);
  return content::Json::parse(a, nullptr, false);
}

}  // namespace

Runner::Runner(engine::World& world, Transcript& transcript)
    : world_(world), out_(transcript), log_(world.log()) {}

// The stop flag is looked at between commands and is not reset here, so once stopped a runner
// carries out no command of a later scenario either. current_ points into the scenario's own list
// and is cleared before returning, as the scenario may not outlive the call.
int Runner::run(const Scenario& scenario) {
  file_ = scenario.file;
  for (const Command& c : scenario.commands) {
    if (stopped_) break;
    current_ = &c;
    execute(c);
  }
  current_ = nullptr;
  return failures_;
}

// Frames are advanced through here and not by calling the world directly, so that the hook sees
// each one. After a stop it does nothing, which lets the loops of waits and gestures run out
// without moving the world.
void Runner::step() {
  if (stopped_) return;
  world_.step();
  if (on_step_ && !on_step_()) stopped_ = true;
}

void Runner::note(const std::string& kind, const std::string& subject, const std::string& text) {
  out_.write(Entry{world_.clock().real_time(), world_.clock().frame(), kind, subject, text});
}

void Runner::fail(const Command& c, const std::string& why) {
  ++failures_;
  note("failed", fmt::format("{}:{}", file_, c.line), fmt::format("{}: {}", c.source, why));
}

// A frame count of zero or more is taken as given; a negative one means the duration is in
// seconds. Seconds round up to whole frames: at 0.02 s a frame, 0.05 s is 2.5 and becomes 3. The
// small subtraction absorbs division error, so a quotient of 5.0000000001 stays 5 instead of
// becoming 6.
int Runner::frames_for(const Duration& d) const {
  if (d.frames >= 0) return d.frames;
  const double frames = d.seconds / world_.clock().frame_step();
  return static_cast<int>(std::ceil(frames - 1e-6));
}

void Runner::wait(const Duration& d) {
  const int n = frames_for(d);
  for (int i = 0; i < n; ++i) step();
}

// Reports the failure itself, so a caller that gets false just returns. The centre is read once,
// before the gesture: an object that moves meanwhile is not followed.
bool Runner::ui_centre(const Command& c, const std::string& path, engine::Vec2& out) {
  engine::Scene* scene = world_.scene();
  engine::SceneObject* o = scene ? scene->find(path) : nullptr;
  engine::UiRect* rect = o ? o->get<engine::UiRect>() : nullptr;
  if (!rect) {
    fail(c, o ? fmt::format("\"{}\" has no UiRect to touch", path)
              : fmt::format("no object at \"{}\"", path));
    return false;
  }
  out = rect->screen_center();
  return true;
}

void Runner::execute(const Command& c) {
  using K = Command::Kind;
  engine::Input& input = world_.input();
  switch (c.kind) {
    case K::wait:
      wait(c.duration);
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
    // Raw touch commands step no frame, so several in a row act within the same frame until a
    // later command steps. Each position is also kept in fingers_, because touch_drag starts from
    // it.
    case K::touch_down:
      input.press(c.finger, c.vector);
      fingers_[c.finger] = c.vector;
      break;
    case K::touch_move:
      input.move(c.finger, c.vector);
      fingers_[c.finger] = c.vector;
      break;
    case K::touch_drag:
      touch_drag(c);
      break;
    case K::touch_up:
      input.release(c.finger);
      fingers_.erase(c.finger);
      break;
    case K::touch_cancel:
      input.cancel(c.finger);
      fingers_.erase(c.finger);
      break;
    case K::track_found:
    case K::track_lost:
    case K::track_rate:
      track(c);
      break;
    case K::time_scale:
      world_.clock().set_time_scale(c.number, world_.log());
      note("timescale", "", fmt::format("{}", c.number));
      break;
    case K::load: {
      // A path that is wholly a number, such as "2", is taken as a build index, anything else as a
      // scene name. Frames are stepped only if the load was accepted.
      double index = 0;
      const bool ok = as_number(c.path, index) ? world_.load_scene(static_cast<int>(index))
                                               : world_.load_scene(c.path);
      // The load is carried out at the end of a frame; the next frame is the new scene's
      // first, with its first-frame hooks. Expectations after a load see the scene as it opens.
      if (ok) {
        step();
        step();
      }
      break;
    }
    case K::call:
      call(c);
      break;
    case K::note:
      note("note", "", c.text);
      break;
    case K::expect:
      expect(c);
      break;
    case K::shot:
      note("shot", c.text, "");
      if (take_shot_) take_shot_(c.text);
      break;
  }
}

// The press and the release each get a frame of their own, so the world runs one frame with the
// finger down. Released before that step, the finger would go down and up with no frame in
// between.
void Runner::gesture_tap(const Command& c) {
  engine::Vec2 at;
  if (!ui_centre(c, c.path, at)) return;
  note("tap", c.path, "");
  world_.input().press(tap_finger, at);
  step();
  world_.input().release(tap_finger);
  step();
}

void Runner::gesture_drag(const Command& c) {
  engine::Vec2 start;
  if (!ui_centre(c, c.path, start)) return;
  note("drag", c.path, fmt::format("by ({}, {})", c.vector.x, c.vector.y));
  engine::Input& input = world_.input();
  input.press(drag_finger, start);
  step();
  // At least one move is made, which also keeps the division below from dividing by zero. Each
  // position is worked out from the start and not from the previous one, so rounding does not add
  // up and the last lands on the full vector: 300 units over 3 frames gives offsets of 100, 200
  // and 300.
  const int n = std::max(1, frames_for(c.duration));
  for (int k = 1; k <= n; ++k) {
    input.move(drag_finger, start + c.vector * (static_cast<float>(k) / static_cast<float>(n)));
    step();
  }
  input.release(drag_finger);
  step();
}

void Runner::gesture_pinch(const Command& c) {
  engine::Vec2 centre;
  if (!ui_centre(c, c.path, centre)) return;
  note("pinch", c.path, fmt::format("by {}", c.number));
  engine::Input& input = world_.input();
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
  const int n = std::max(1, frames_for(c.duration));
  const float end = pinch_start_distance * c.number;
  for (int k = 1; k <= n; ++k) {
    place(pinch_start_distance +
              (end - pinch_start_distance) * (static_cast<float>(k) / static_cast<float>(n)),
          false);
    step();
  }
  for (int f : pinch_fingers) input.release(f);
  step();
}

// Moves a finger that an earlier raw touch command put down, and leaves it down. The stored
// position is updated at each move, so a second drag of the same finger goes on from where the
// first ended.
void Runner::touch_drag(const Command& c) {
  auto it = fingers_.find(c.finger);
  if (it == fingers_.end()) {
    fail(c, fmt::format("finger {} is not down", c.finger));
    return;
  }
  const engine::Vec2 start = it->second;
  const int n = std::max(1, frames_for(c.duration));
  for (int k = 1; k <= n; ++k) {
    it->second = start + c.vector * (static_cast<float>(k) / static_cast<float>(n));
    world_.input().move(c.finger, it->second);
    step();
  }
}

void Runner::track(const Command& c) {
  engine::Scene* scene = world_.scene();
  engine::SceneObject* o = scene ? scene->find(c.path) : nullptr;
  xr::ARLocation* location = o ? o->get<xr::ARLocation>() : nullptr;
  xr::LocationTrackingService* service =
      scene ? xr::LocationTrackingService::find(*scene) : nullptr;
  // Both are needed before either kind of command can act. A missing object and an object without
  // the component give the same message.
  if (!location || !service) {
    fail(c, !location ? fmt::format("no AR location at \"{}\"", c.path)
                      : std::string("the scene has no location tracking service"));
    return;
  }
  if (c.kind == Command::Kind::track_rate) {
    service->set_report_rate(*location, c.number);
    note("tracking", c.path, fmt::format("reported {} times a second", c.number));
    return;
  }
  const bool found = c.kind == Command::Kind::track_found;
  service->set_visible(*location, found);
  note("tracking", c.path, found ? "in sight" : "out of sight");
}

void Runner::call(const Command& c) {
  engine::Scene* scene = world_.scene();
  // The operation follows the last dot, so dots earlier in the object path do no harm:
  // "Menu/v1.2#Door.open" splits into "Menu/v1.2#Door" and "open".
  const std::size_t dot = c.path.rfind('.');
  std::string why;
  engine::Component* comp = scene ? component_at(*scene, c.path.substr(0, dot), why) : nullptr;
  if (!comp) {
    // An empty reason here means the lookup was not tried because there is no scene.
    fail(c, why.empty() ? "no scene is loaded" : why);
    return;
  }
  const engine::TypeInfo* info = engine::Registry::shared().find(*comp);
  const std::string op_name = c.path.substr(dot + 1);
  const engine::OperationInfo* op = info ? info->operation(op_name) : nullptr;
  if (!op) {
    fail(c, fmt::format("{} has no operation \"{}\"", comp->type_name(), op_name));
    return;
  }
  engine::Argument arg;
  const std::string& a = c.text;
  if (op->arg == engine::ArgKind::object) {
    // A path may be quoted like a text; "none" or nothing is the empty reference.
    const std::string path = unquoted(a);
    const bool none = path.empty() || path == "none";
    engine::SceneObject* target = none ? nullptr : scene->find(path);
    if (!target && !none) return fail(c, fmt::format("no object at \"{}\"", path));
    arg = engine::Ref<engine::SceneObject>(target);
  } else if (!content::read_argument(op->arg, argument_value(op->arg, a), arg)) {
    return fail(c, op->arg == engine::ArgKind::integer  ? "the argument must be an integer"
                   : op->arg == engine::ArgKind::number ? "the argument must be a number"
                                                        : "the argument must be true or false");
  }
  // Written before the call, so that entries caused by the operation come after it in the
  // transcript.
  note("call", c.path, a);
  op->invoke(*comp, arg);
}

// Looks once at the present state without stepping, and describes in `actual` what it found for
// the failure message. For log lines and URLs a match is also used up: the cursor moves past it,
// so expecting the same line twice needs it logged twice, and lines skipped on the way can no
// longer be matched.
bool Runner::holds(const Expectation& e, std::string& actual) {
  engine::Scene* scene = world_.scene();
  switch (e.kind) {
    case ExpectKind::log: {
      const auto& lines = log_.lines();
      for (std::size_t i = log_cursor_; i < lines.size(); ++i) {
        if (lines[i].level == e.level && lines[i].text == e.text) {
          log_cursor_ = i + 1;
          return true;
        }
      }
      actual = "no such line was logged";
      return false;
    }
    case ExpectKind::shown:
    case ExpectKind::hidden: {
      engine::SceneObject* o = scene ? scene->find(e.path) : nullptr;
      // A missing object counts as not shown, so `hidden` holds for it and `shown` does not.
      const bool shown = o && o->active_in_hierarchy();
      actual = o ? (shown ? "it is shown" : "it is hidden") : "there is no such object";
      return shown == (e.kind == ExpectKind::shown);
    }
    case ExpectKind::enabled:
    case ExpectKind::disabled: {
      engine::SceneObject* o = scene ? scene->find(e.path) : nullptr;
      engine::Button* b = o ? o->get<engine::Button>() : nullptr;
      if (!b) {
        actual = o ? "it has no Button" : "there is no such object";
        return false;
      }
      actual = b->input_enabled() ? "its input is enabled" : "its input is disabled";
      return b->input_enabled() == (e.kind == ExpectKind::enabled);
    }
    case ExpectKind::scene: {
      if (!scene) {
        actual = "no scene is loaded";
        return false;
      }
      actual = fmt::format("the scene is {} ({})", scene->name(), scene->build_index());
      double index = 0;
      return scene->name() == e.text ||
             (as_number(e.text, index) && static_cast<int>(index) == scene->build_index());
    }
    case ExpectKind::url: {
      const auto& urls = world_.opened_urls();
      for (std::size_t i = url_cursor_; i < urls.size(); ++i) {
        if (urls[i] == e.text) {
          url_cursor_ = i + 1;
          return true;
        }
      }
      actual =
          urls.empty() ? "no URL was opened" : fmt::format("the last URL was \"{}\"", urls.back());
      return false;
    }
    case ExpectKind::value: {
      std::string why;
      engine::Component* comp = scene ? component_at(*scene, e.path, why) : nullptr;
      if (!comp) {
        actual = why;
        return false;
      }
      const engine::TypeInfo* info = engine::Registry::shared().find(*comp);
      const engine::SettingInfo* s = info ? info->setting(e.setting) : nullptr;
      if (!s || !s->describe) {
        actual = fmt::format("{} has no setting \"{}\"", comp->type_name(), e.setting);
        return false;
      }
      const std::string value = s->describe(*comp);
      actual = fmt::format("it is {}", value);
      double want = 0;
      double got = 0;
      // Two numbers are compared with a tolerance that grows with the wanted value: 0.0001 up to a
      // size of 1, and 0.2 for 2000. If either side is not a number, the texts must be equal.
      if (as_number(e.text, want) && as_number(value, got))
        return std::abs(want - got) <= 1e-4 * std::max(1.0, std::abs(want));
      return value == e.text;
    }
  }
  return false;
}

// The first look costs no frame. With a span of 3 frames the state is looked at up to four times,
// now and after each step, and a failure reports what the last look found.
void Runner::expect(const Command& c) {
  std::string actual;
  if (holds(c.expect, actual)) return;
  if (c.expect.within) {
    const int n = frames_for(*c.expect.within);
    for (int i = 0; i < n; ++i) {
      step();
      if (holds(c.expect, actual)) return;
    }
  }
  // A run stopped from outside (a window closed) has not given the expectation its time.
  if (stopped_) return;
  fail(c, actual);
}

}  // namespace sim
