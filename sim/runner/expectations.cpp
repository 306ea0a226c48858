// The runner's expectations: states of a frame (shown, values...) and what happens at a moment
// (log lines, URLs), looked at now, over a span, or at a moment relative to a mark.
#include <fmt/format.h>

#include "engine/core/scene.hpp"
#include "engine/ui/button.hpp"
#include "sim/runner/runner.hpp"
#include "sim/scenario/scene_values.hpp"
#include "sim/scenario/value_compare.hpp"

namespace sim {

namespace {

using Quantity = Expectation::Quantity;
using TimingKind = Timing::Kind;

// The inner braces take the precision from the transcript, so times in messages match its time
// column. With 3 decimals, frame 90 at 1.5 s reads "1.500 s (frame 90)".
std::string describe_frame(const Transcript& t, std::uint64_t frame) {
  return fmt::format("{:.{}f} s (frame {})", t.time_of(frame), t.decimals(), frame);
}

}  // namespace

// Events are searched for in the history, states are read from the scene; both may step the run
// while they wait. An expectation still unmet when the run is stopped counts neither as held nor
// as failed.
void Runner::expect(const Command& c) {
  const Expectation& e = *c.expect;
  const engine::Result<void> held = e.is_event() ? expect_event(e) : expect_state(e);
  // A run stopped from outside (a window closed) has not given the expectation its time.
  if (!held && stopped_) return;
  if (held) {
    ++result_.expectations_held;
    if (options_.verbose)
      out_.write(Entry{now(), "held", fmt::format("{}:{}", file_, c.line), c.source, false, true});
  } else {
    ++result_.expectations_failed;
    fail(c, held.error().message);
  }
}

// An empty mark and one that was not set both mean the current frame. As that moves with each
// step, callers work out their deadlines before they advance.
std::uint64_t Runner::base_of(const std::string& mark) const {
  if (mark.empty()) return now();
  auto it = marks_.find(mark);
  return it == marks_.end() ? now() : it->second.frame;
}

const History::Events& Runner::events_of(const Expectation& e) const {
  return e.what == Expectation::What::log ? history_.lines() : history_.urls();
}

// Where the search for an event starts: after the events matched so far, or at a mark.
std::size_t Runner::first_event_of(const Expectation& e, const std::string& mark) const {
  // A mark holds a position for each of the two histories. Searching from a mark ignores the
  // cursor, so it can find an event that an earlier expectation already matched.
  const bool log = e.what == Expectation::What::log;
  if (!mark.empty()) {
    auto it = marks_.find(mark);
    if (it != marks_.end()) return log ? it->second.line : it->second.url;
  }
  return log ? line_cursor_ : url_cursor_;
}

bool Runner::event_matches(const Expectation& e, const History::Event& event) const {
  if (e.what == Expectation::What::log && e.level && event.level != *e.level) return false;
  return text_matches(event.text, e.match);
}

// There are two ways through: counting, which leaves the cursors alone, and finding a single
// event, which moves the cursor of its history past the match. A failed search leaves the cursor
// where it was, so the events it looked at can still be matched later.
engine::Result<void> Runner::expect_event(const Expectation& e) {
  std::string why;
  const History::Events& events = events_of(e);
  const char* things = e.what == Expectation::What::log ? "log lines" : "URLs";
  const Timing& t = e.timing;

  // Unless the timing narrows it, `from` and `until` cover the whole run so far.
  if (e.quantity == Quantity::none || e.quantity == Quantity::count) {
    // Counted over the whole run, since a mark, over the next span, or within a span.
    std::size_t from = 0;
    std::uint64_t until = UINT64_MAX;  // the last frame counted
    if (t.kind == TimingKind::since) from = first_event_of(e, t.mark);
    if (t.kind == TimingKind::over) {
      // The end is taken before advancing, so only events that arrive during the span are counted.
      from = events.end();
      advance(frames_for(t.span));
    }
    if (t.kind == TimingKind::within) {
      // From the mark (or now) to the end of the span: the run steps to its end.
      from = t.mark.empty() ? events.end() : first_event_of(e, t.mark);
      // With a mark at frame 100 and a span of 30, the last frame counted is 130. Run at frame
      // 110, this advances 20 frames; run at 150 it advances none, and later events are left out
      // by their frame. The test before the unsigned subtraction keeps it from wrapping.
      until = base_of(t.mark) + static_cast<std::uint64_t>(frames_for(t.span));
      if (now() < until) advance(static_cast<std::int64_t>(until - now()));
    }
    // Positions count from the start of the run, and begin() is the oldest one still kept. If the
    // range starts before that, the count could come out too low, so it is refused.
    if (from < events.begin()) {
      return engine::fail(fmt::format("the run keeps only its last {} {}, and more came since",
                                      History::kept, things));
    }
    std::int64_t count = 0;
    std::size_t first = 0;
    for (std::size_t i = from; i < events.end(); ++i) {
      if (events.at(i).frame > until || !event_matches(e, events.at(i))) continue;
      // Remembers the first match, which the failure message quotes.
      if (count++ == 0) first = i;
    }
    const std::int64_t wanted = e.quantity == Quantity::none ? 0 : e.count;
    if (count == wanted) return {};
    if (count == 0) {
      why = fmt::format("there was none");
    } else {
      const History::Event& ev = events.at(first);
      why = fmt::format("there {} {}, the first at {}: \"{}\"", count == 1 ? "was" : "were", count,
                        describe_frame(out_, ev.frame), ev.text);
    }
    return engine::fail(why);
  }

  // Once: the first match after the cursor (or the mark), by the end of the span.
  const std::uint64_t deadline =
      t.kind == TimingKind::within || t.kind == TimingKind::at
          ? base_of(t.mark) + static_cast<std::uint64_t>(frames_for(t.span))
          : now();
  // Worked out together with the deadline, before any step, because a bound without a mark is
  // relative to the frame in which the expectation began.
  const std::uint64_t not_before =
      t.not_before
          ? base_of(t.not_before_mark) + static_cast<std::uint64_t>(frames_for(*t.not_before))
          : 0;
  if (t.kind == TimingKind::at) {
    // The moment itself may be the current frame; only an earlier one is refused, which also keeps
    // the subtraction below from wrapping.
    if (now() > deadline) {
      return engine::fail(fmt::format("that moment, {}, had passed when this line ran",
                                      describe_frame(out_, deadline)));
    }
    advance(static_cast<std::int64_t>(deadline - now()));
  }
  // The cursor may point at events the history has since dropped, so the search starts no earlier
  // than the oldest kept. `next` lives outside the loop: after each step only the new events are
  // looked at.
  std::size_t next = std::max(first_event_of(e, t.mark), events.begin());
  while (true) {
    for (; next < events.end(); ++next) {
      const History::Event& ev = events.at(next);
      if (ev.frame > deadline || !event_matches(e, ev)) continue;
      // A match that comes too early fails the expectation at once, with no search for a later
      // one: if the bound is frame 60, a match at 45 fails even if another would follow at 70.
      if (ev.frame < not_before) {
        return engine::fail(fmt::format("it came at {}, before {}", describe_frame(out_, ev.frame),
                                        describe_frame(out_, not_before)));
      }
      (e.what == Expectation::What::log ? line_cursor_ : url_cursor_) = next + 1;
      return {};
    }
    // Tested after the search, so events of the deadline frame still count. Without a span the
    // deadline is the current frame, and the loop ends without stepping.
    if (now() >= deadline || halted()) break;
    step();
  }
  if (e.what == Expectation::What::url) {
    const History::Events& urls = history_.urls();
    why = urls.end() == urls.begin()
              ? std::string("no URL was handed over")
              : fmt::format("the last URL handed over was \"{}\"", urls.at(urls.end() - 1).text);
  } else {
    why = "no such line was logged";
  }
  // The deadline is named only if there was a span or a moment to wait for.
  if (deadline != now() || t.kind != TimingKind::now)
    why += fmt::format(" by {}", describe_frame(out_, deadline));
  return engine::fail(why);
}

// Steps the run as far as the timing asks and looks at the state on the way. The looks include
// both ends of a span, so 3 frames mean up to 4 looks.
engine::Result<void> Runner::expect_state(const Expectation& e) {
  std::string why;
  const Timing& t = e.timing;
  std::string actual;
  switch (t.kind) {
    // Neither kind steps: the state is looked at once, in the current frame.
    case TimingKind::now:
    case TimingKind::since:
      if (state_holds(e, actual)) return {};
      return engine::fail(actual);
    case TimingKind::at: {
      const std::uint64_t at = base_of(t.mark) + static_cast<std::uint64_t>(frames_for(t.span));
      if (now() > at) {
        why =
            fmt::format("that moment, {}, had passed when this line ran", describe_frame(out_, at));
        return engine::fail(why);
      }
      advance(static_cast<std::int64_t>(at - now()));
      if (state_holds(e, actual)) return {};
      return engine::fail(fmt::format("at {}: {}", describe_frame(out_, now()), actual));
    }
    case TimingKind::over: {
      const std::uint64_t end = now() + static_cast<std::uint64_t>(frames_for(t.span));
      // For `never` the test is turned round, so the first frame in which the state holds is the
      // failure. Otherwise the first frame in which it does not hold is.
      const bool wanted = e.quantity != Quantity::never;
      while (true) {
        if (state_holds(e, actual) != wanted) {
          return engine::fail(fmt::format("at {}: {}", describe_frame(out_, now()), actual));
        }
        if (now() >= end || halted()) return {};
        step();
      }
    }
    case TimingKind::within: {
      const std::uint64_t deadline =
          base_of(t.mark) + static_cast<std::uint64_t>(frames_for(t.span));
      if (t.not_before) {
        const std::uint64_t not_before =
            base_of(t.not_before_mark) + static_cast<std::uint64_t>(frames_for(*t.not_before));
        // Until the lower bound the state must not hold. With bounds at frames 60 and 90, holding
        // at 59 fails, while holding first at 60 or at 90 passes.
        while (now() < not_before && !halted()) {
          if (state_holds(e, actual)) {
            return engine::fail(fmt::format("it held already at {}, before {}",
                                            describe_frame(out_, now()),
                                            describe_frame(out_, not_before)));
          }
          step();
        }
      }
      // A span that is already over fails even if the state holds now, since nobody looked in
      // time. The message tells the two cases apart.
      if (now() > deadline) {
        if (state_holds(e, actual)) {
          why = fmt::format("the span ended at {}, before this line ran; it holds now, at {}",
                            describe_frame(out_, deadline), describe_frame(out_, now()));
        } else {
          why = fmt::format("the span ended at {}, before this line ran; {}",
                            describe_frame(out_, deadline), actual);
        }
        return engine::fail(why);
      }
      while (true) {
        if (state_holds(e, actual)) return {};
        if (now() >= deadline || halted()) break;
        step();
      }
      return engine::fail(fmt::format("{} (at {})", actual, describe_frame(out_, now())));
    }
  }
  return engine::fail(why);
}

// Replaces remembered names with their values in a copy, so the expectation keeps the names and
// can be looked at again. The search ends at the first name not found; `missing` points into that
// copy, so the message is built before it goes away.
engine::Result<Comparison> Runner::resolved(const Comparison& c) const {
  Comparison out = c;
  const std::string* missing = nullptr;
  const auto resolve = [this, &missing](Operand& v) {
    if (v.kind != Operand::Kind::remembered) return true;
    const auto it = remembered_.find(v.text);
    if (it == remembered_.end()) {
      missing = &v.text;
      return false;
    }
    v = operand_of(it->second);
    return true;
  };
  bool all = resolve(out.value);
  for (Operand& v : out.alternatives) all = all && resolve(v);
  if (!all)
    return engine::fail(
        fmt::format("nothing is remembered as ${}: its remember line failed", *missing));
  return out;
}

// Looks at the current frame without stepping. Where it reads a state it fills `actual` even if
// that state holds, because a `never` expectation reports exactly that case.
bool Runner::state_holds(const Expectation& e, std::string& actual) {
  using What = Expectation::What;
  engine::Scene* scene = world_.scene();
  if (!scene) {
    actual = "no scene is loaded";
    return false;
  }
  switch (e.what) {
    case What::shown:
    case What::hidden:
    case What::active:
    case What::inactive: {
      auto found = object_at(*scene, e.path);
      if (!found) {
        // An object that is not there is not shown: removed objects read as hidden.
        actual = found.error().message;
        return e.what == What::hidden;
      }
      engine::SceneObject* o = *found;
      if (e.what == What::shown || e.what == What::hidden) {
        const bool shown = o->active_in_hierarchy();
        actual = shown              ? "it is shown"
                 : o->active_self() ? "it is hidden: a parent is inactive"
                                    : "it is hidden: it is inactive";
        return shown == (e.what == What::shown);
      }
      // Looks at the object's own flag alone: an object under an inactive parent can be active and
      // still not shown. A missing object is neither active nor inactive, so both expectations
      // fail for it.
      const bool active = o->active_self();
      actual = active ? "it is active" : "it is inactive";
      return active == (e.what == What::active);
    }
    case What::enabled:
    case What::disabled: {
      auto o = object_at(*scene, e.path);
      engine::Button* b = o ? (*o)->get<engine::Button>() : nullptr;
      if (!b) {
        actual = o ? "it has no Button" : o.error().message;
        return false;
      }
      actual = b->input_enabled() ? "its input is enabled" : "its input is disabled";
      return b->input_enabled() == (e.what == What::enabled);
    }
    case What::scene: {
      actual = fmt::format("the scene is {} (build index {})", scene->name(), scene->build_index());
      // A path of digits alone is a build index and is compared as text, so "3" matches index 3
      // but "03" does not. A scene whose name is all digits cannot be matched by that name.
      const bool by_index = e.path.find_first_not_of("0123456789") == std::string::npos;
      return by_index ? std::to_string(scene->build_index()) == e.path : scene->name() == e.path;
    }
    case What::value: {
      auto read = read_value(*scene, e.value);
      if (!read) {
        actual = read.error().message;
        return false;
      }
      const std::string& value = *read;
      std::string why;
      const auto compare = resolved(e.compare);
      if (!compare) {
        actual = compare.error().message;
        return false;
      }
      // A part of a rotation is one of its angles, a number like any other.
      const ValueKind kind =
          e.value.component.empty() && e.value.member.ends_with("otation") && e.value.part < 0
              ? ValueKind::rotation
              : ValueKind::plain;
      // Only a whole rotation gets the rotation comparison. The name test leaves out the first
      // letter so that "rotation" and "localRotation" both pass.
      const bool held = compare_value(value, *compare, kind, why);
      actual =
          why.empty() ? fmt::format("it is {}", value) : fmt::format("it is {}: {}", value, why);
      return held;
    }
    case What::log:
    case What::url:
      break;
  }
  return false;
}

}  // namespace sim
