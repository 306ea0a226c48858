/*
 * Walks a scenario's commands once, in file order, and collects an error for each thing that the
 * registry, the build list or the frame budget rules out. The walk carries state from line to
 * line: frames spent, marks made, names remembered, fingers down and shots taken, so a line is
 * judged by what stands above it. A fault is added to the list and the walk goes on, so one check
 * can report many lines. Values arrive as JSON text and go through the loader's own parsers, with
 * a context that resolves nothing.
 */
#include "sim/scenario/scenario_check.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <set>

#include "engine/core/registry.hpp"
#include "loader/format/component_ref.hpp"
#include "loader/format/setting_parsers.hpp"
#include "loader/format/value_shape.hpp"
#include "sim/scenario/limits.hpp"
#include "sim/scenario/scene_values.hpp"

namespace sim {

namespace {

using Kind = Command::Kind;

// Parses nothing: a check has no scene, so references are checked for their form only.
class NoScene final : public loader::ParseContext {
 public:
  // References seldom matter here: call() and set() test an object or component reference for
  // being a string or null and never hand it to a parser.
  engine::Result<engine::SceneObject*> object(std::string_view) override {
    return engine::fail("objects are looked up when the line runs");
  }
  engine::Result<engine::Component*> component(std::string_view) override {
    return engine::fail("components are looked up when the line runs");
  }
  const loader::Json* asset(std::string_view, std::string_view) override { return nullptr; }
  std::filesystem::path asset_file(std::string_view path) override { return path; }
  // The interface wants a reference to a slot, so one member serves whatever asset is asked for.
  std::optional<engine::SettingValue>& made_from(const loader::Json&) override { return made_; }
  engine::Log& log() override { return log_; }

 private:
  engine::Log log_;
  std::optional<engine::SettingValue> made_;
};

// The first number of a setting's value that its range refuses, as written; none when all fit.
std::optional<std::string> outside_range(const engine::SettingInfo& s, const loader::Json& value) {
  // A value that is not a number is never refused here, because type faults are reported by the
  // parse that set() runs first.
  auto refused = [&s](const loader::Json& n) {
    return n.is_number() && !s.range.contains(n.get<double>());
  };
  // A single number is tested itself and an array number by number: with a range of 0 to 4, [1, 5,
  // 9] gives "5", the first one outside.
  if (refused(value)) return value.dump();
  if (value.is_array())
    for (const loader::Json& n : value)
      if (refused(n)) return n.dump();
  return std::nullopt;
}

// The name of `names` nearest to `name`, by edit distance, when it is near enough to be a slip
// of the keyboard (a third of the name's letters at most); none otherwise.
std::optional<std::string> closest_name(const std::string& name,
                                        const std::vector<std::string>& names) {
  std::optional<std::string> best;
  // Starts one above the largest distance allowed, because the test below is a strict "less than".
  // A name of 9 letters allows 3 edits and starts at 4; one of 2 letters still allows 1 and starts
  // at 2.
  std::size_t best_distance = std::max<std::size_t>(1, name.size() / 3) + 1;
  // One row of the edit distance table is enough: after round i, row[j] is the distance between
  // the first i letters of the name and the first j of the candidate.
  std::vector<std::size_t> row;
  for (const std::string& candidate : names) {
    row.resize(candidate.size() + 1);
    // Turning no letters into the first j letters takes j insertions.
    for (std::size_t j = 0; j <= candidate.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= name.size(); ++i) {
      // The cell up and to the left is about to be overwritten, so it is saved before the row
      // changes.
      std::size_t diagonal = row[0];
      row[0] = i;
      for (std::size_t j = 1; j <= candidate.size(); ++j) {
        const std::size_t above = row[j];
        // Case is ignored, so "button" is at distance 0 from "Button". The casts matter because
        // tolower is undefined for a negative char.
        const bool same = std::tolower(static_cast<unsigned char>(name[i - 1])) ==
                          std::tolower(static_cast<unsigned char>(candidate[j - 1]));
        // The cheapest of dropping a letter of the name, adding one of the candidate, or pairing
        // the two letters, which is free when they match. "Buton" reaches "Button" at a cost of 1.
        row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
        diagonal = above;
      }
    }
    // Each better candidate lowers the bar, and on a tie the earlier one stays.
    if (row.back() < best_distance) {
      best_distance = row.back();
      best = candidate;
    }
  }
  return best;
}

// Serves one check: run() moves the error list out at the end, and the scenario and target are
// held by reference, so both must outlive the checker.
class Checker {
 public:
  Checker(const Scenario& s, const CheckTarget& t) : s_(s), t_(t) {}

  engine::Errors run() {
    for (const Command& c : s_.commands) {
      // error() reports at these two members, so they are set before the command is dispatched.
      line_ = c.line;
      column_ = c.column;
      command(c);
      column_ = 0;  // the budget is the whole line's
      // After the budget error the remaining commands are still checked for everything else; only
      // this one message is not repeated.
      if (budget_reported_) continue;
      // Tested after each command, so the error lands on the first line that takes the total over
      // either limit.
      if (frames_ > t_.max_frames || seconds() > limits::run_seconds) {
        error(fmt::format(
            "by this line the run may take {} frames ({:.0f} s at {} frames a "
            "second); a run may take at most {} frames and {} s",
            frames_, seconds(), 1.0 / t_.frame_step, t_.max_frames, limits::run_seconds));
        budget_reported_ = true;
      }
    }
    return std::move(errors_);
  }

 private:
  double seconds() const { return static_cast<double>(frames_) * t_.frame_step; }

  void error(std::string message) {
    errors_.push_back({s_.file, "", std::move(message), line_, column_});
  }
  // For a fault whose word is not the command's main one, such as the mark of an expectation or
  // the type inside a reference.
  void error_at(int column, std::string message) {
    errors_.push_back({s_.file, "", std::move(message), line_, column});
  }

  // Durations come in two forms: a count of frames when `frames` is 0 or more, otherwise seconds.
  std::int64_t frames_of(const Duration& d) const {
    if (d.frames >= 0) return d.frames;
    // Part of a frame costs a whole one: 0.01 s at 60 frames a second is 0.6, so 1. The small
    // subtraction keeps a rounding error from adding a frame when 0.25 s, which is 15 frames,
    // comes out a hair above 15.
    return static_cast<std::int64_t>(std::ceil(d.seconds / t_.frame_step - 1e-6));
  }

  // The total stops at half the largest value, which leaves room for the next addition of up to
  // the other half without overflow.
  void spend(std::int64_t frames) { frames_ = std::min(frames_ + frames, INT64_MAX / 2); }

  // A text of digits alone is taken as a build index, so a scene with such a name cannot be
  // reached by that name here.
  void scene(const std::string& ref, const char* what) {
    const bool by_index = ref.find_first_not_of("0123456789") == std::string::npos;
    if (by_index) {
      // stoll throws on an empty text or one beyond its range. The parser's scene_at() lets
      // neither through, as it refuses empty paths and indexes above the largest int.
      const auto index = std::stoll(ref);
      // Indexes count from 0: in a list of 3 scenes, 2 is the last and 3 is refused.
      if (index >= static_cast<long long>(t_.scenes.size()))
        error(fmt::format("{}: the build list has no scene {} (it has scenes 0 to {})", what, ref,
                          t_.scenes.size() - 1));
    } else if (std::find(t_.scenes.begin(), t_.scenes.end(), ref) == t_.scenes.end()) {
      std::string names;
      // The message lists eight names at most, and dots stand for the rest.
      for (std::size_t i = 0; i < t_.scenes.size() && i < 8; ++i)
        names += (i ? ", " : "") + t_.scenes[i];
      if (t_.scenes.size() > 8) names += ", ...";
      error(fmt::format("{}: the build list has no scene \"{}\" (it has {})", what, ref, names));
    }
  }

  // The type of "path#Type" or "path#Type[n]": the registry's entry, or null after an error.
  const engine::TypeInfo* type_of(const std::string& ref) {
    auto parts = loader::parse_component_ref(ref);
    if (!parts) {
      error(parts.error().message);
      return nullptr;
    }
    const engine::TypeInfo* info = engine::Registry::shared().find(parts->type);
    if (!info) {
      std::vector<std::string> names;
      // The list of all type names is built just for the suggestion, once the lookup has failed.
      for (const auto& type : engine::Registry::shared().types()) names.push_back(type->name);
      const auto near = closest_name(parts->type, names);
      // The column of the type itself, past "path#".
      const int at = column_ > 0 ? column_ + static_cast<int>(ref.find('#')) + 1 : 0;
      error_at(at, fmt::format("unknown component type \"{}\"{}", parts->type,
                               near ? fmt::format(" (did you mean {}?)", *near) : std::string()));
    }
    return info;
  }

  void call(const Command& c) {
    const engine::TypeInfo* info = type_of(c.path);
    if (!info) return;
    const engine::OperationInfo* op = info->operation(c.member);
    if (!op) {
      std::string ops;
      for (const auto& o : info->operations) ops += (ops.empty() ? "" : ", ") + o.name;
      error(fmt::format("{} has no operation \"{}\"{}", info->name, c.member,
                        ops.empty() ? " (it has none)" : " (it has " + ops + ")"));
      return;
    }
    // An empty text means that no argument was written. A quoted empty text does not look like
    // that, since the parser turns it into a pair of quote characters.
    if (op->arg == engine::ArgKind::none) {
      if (!c.text.empty()) error(fmt::format("{}.{} takes no argument", info->name, op->name));
      return;
    }
    if (c.text.empty()) {
      error(fmt::format("{}.{} takes an argument of type {}", info->name, op->name,
                        engine::to_string(op->arg)));
      return;
    }
    // With the last argument false, malformed JSON gives a discarded value instead of an
    // exception. Such a value is neither a string nor null, so it also fails the object test
    // below.
    const loader::Json value = loader::Json::parse(c.text, nullptr, false);
    if (op->arg == engine::ArgKind::object) {
      if (!value.is_string() && !value.is_null())
        error(fmt::format("the argument of {}.{} is an object path or none", info->name, op->name));
      return;
    }
    NoScene context;
    const auto parsed = loader::parse_argument(op->arg, value, context);
    if (!parsed) {
      error(fmt::format("the argument of {}.{}: {}", info->name, op->name, parsed.error().message));
      return;
    }
    const engine::Argument& arg = *parsed;
    // A scene the build list does not have is the app's own logged error, which a scenario may
    // well mean to show; a negative build index is no index at all.
    if (const auto* index = std::get_if<int>(&arg);
        index && *index < 0 && op->meaning == engine::ArgMeaning::scene)
      error(fmt::format("the argument of {}.{}: the build index {} is negative", info->name,
                        op->name, *index));
  }

  void set(const Command& c) {
    const engine::TypeInfo* info = type_of(c.path);
    if (!info) return;
    const engine::SettingInfo* s = info->setting(c.member);
    // A setting must be both authored and assignable. The message tells an unknown name apart from
    // a known one that cannot be written.
    if (!s || !s->authored || !s->assign) {
      error(fmt::format("{} has no setting \"{}\"{}", info->name, c.member,
                        s ? " that a scenario may set (it is read-only)" : ""));
      return;
    }
    using K = engine::SettingKind;
    const loader::Json value = loader::Json::parse(c.text, nullptr, false);
    // Plain values are parsed in full, references are tested for form, and other kinds are
    // refused.
    switch (s->kind) {
      case K::boolean:
      case K::integer:
      case K::number:
      case K::text:
      case K::vec2:
      case K::vec3:
      case K::rotation: {
        NoScene context;
        // The range is looked at only once the value has parsed, so a value of the wrong type gets
        // one error, about its type.
        if (auto parsed = loader::parse_setting(*s, value, context); !parsed)
          error(fmt::format("{}.{}: {}", info->name, c.member, parsed.error().message));
        else if (const auto outside = outside_range(*s, value))
          error(fmt::format("{}.{}: {} is outside its range ({}), as a scene file's would be",
                            info->name, c.member, *outside, loader::range_text(s->range)));
        break;
      }
      // The path itself is not looked up: a string passes whatever it names, and null, written
      // none, clears nothing here but is accepted.
      case K::object:
      case K::component:
        if (!value.is_string() && !value.is_null())
          error(fmt::format("{}.{} is a reference: give a path in quotes, or none", info->name,
                            c.member));
        break;
      default:
        error(fmt::format("{}.{} is a {}, which a scenario cannot set", info->name, c.member,
                          loader::authored_type_name(*s)));
        break;
    }
  }

  // What a value reads as: a number, a vector of `parts` numbers, or anything else (text...);
  // null after an error.
  struct Readable {
    bool numeric = false;
    int parts = 0;     // a vector's
    std::string name;  // "Type.member", or the transform's member
    std::string type;
    std::string written;  // as the scenario writes it, for examples
  };

  std::optional<Readable> readable(const ValueRef& ref) {
    // Without a component the value is a transform member. It counts as three parts, rotation
    // included, so camera.rotation.w is refused, while a component's rotation setting has four
    // parts.
    if (ref.component.empty()) {
      Readable r{false, 3, ref.member, "vector", ref.path + "." + ref.member};
      return part_of(ref, r);
    }
    const engine::TypeInfo* info = type_of(ref.path + "#" + ref.component);
    if (!info) return std::nullopt;
    const engine::SettingInfo* s = info->setting(ref.member);
    // `enabled` works for a type that lists no setting of that name; if it lists one, that setting
    // is used instead.
    if (!s && ref.member == "enabled") {
      if (ref.part >= 0) {
        error(fmt::format("{}.enabled is true or false: it has no parts", info->name));
        return std::nullopt;
      }
      // The text for examples can stay empty, because value() deals with a bool before any example
      // is built.
      return Readable{false, 0, info->name + ".enabled", "bool", ""};
    }
    // Reading needs `describe`, whereas set() needs `authored` and `assign`, so a read-only field
    // can appear in an expectation.
    if (!s || !s->describe) {
      std::string names;
      for (const auto& x : info->settings)
        if (x.describe) names += (names.empty() ? "" : ", ") + x.name;
      error(fmt::format("{} has no setting or field \"{}\"{}", info->name, ref.member,
                        names.empty() ? "" : " (it has " + names + ")"));
      return std::nullopt;
    }
    using K = engine::SettingKind;
    // Kinds that are neither numbers nor vectors get no parts and are not numeric, which leaves
    // them to be compared as text.
    Readable r{s->kind == K::integer || s->kind == K::number,
               s->kind == K::vec2       ? 2
               : s->kind == K::vec3     ? 3
               : s->kind == K::rotation ? 4
                                        : 0,
               info->name + "." + s->name, s->type_name(),
               ref.path + "#" + ref.component + "." + ref.member};
    return part_of(ref, r);
  }

  // A part of a vector reads as a number.
  std::optional<Readable> part_of(const ValueRef& ref, Readable r) {
    if (ref.part < 0) return r;
    static constexpr const char* parts[] = {"x", "y", "z", "w"};
    // Parts count from 0, so .z is part 2 and is refused for a vec2, which has parts 0 and 1. A
    // value with no parts refuses any part.
    if (ref.part >= r.parts) {
      std::string has;
      for (int i = 0; i < r.parts; ++i) has += fmt::format("{}.{}", i ? ", " : "", parts[i]);
      error(r.parts == 0
                ? fmt::format("{} is a {}: it has no parts", r.name, r.type)
                : fmt::format("{} is a {} of {} parts: it has {}", r.name, r.type, r.parts, has));
      return std::nullopt;
    }
    return Readable{true, 0, r.name + "." + parts[ref.part], "number",
                    r.written + "." + parts[ref.part]};
  }

  static std::string example_vector(int parts) {
    return parts == 2 ? "(0, 1)" : parts == 4 ? "(0, 0, 0, 1)" : "(0, 1, 0)";
  }

  // Judges one value against what the left side reads as, and reports at most one fault for it.
  void operand(const Readable& r, const Comparison& cmp, const Operand& v) {
    using Op = Comparison::Op;
    if (v.kind == Operand::Kind::remembered) {
      // Only the name is checked; the type of the remembered value is not compared with this one.
      if (!remembered_.contains(v.text))
        error(
            fmt::format("no value \"{}\" is remembered before this line (write remember {} = "
                        "PATH#Type.field first)",
                        v.text, v.text));
      return;
    }
    // A range test counts as ordering here, so `in` also needs a number on the left.
    const bool ordering = cmp.op != Op::equal && cmp.op != Op::not_equal;
    if (ordering && !r.numeric) {
      const bool in = cmp.op == Op::in_range;
      error(r.parts > 0 ? fmt::format("{} is a {}: {} numbers; compare one part, e.g. {}.x {}",
                                      r.name, r.type, in ? "in takes" : "<, <=, > and >= compare",
                                      r.written, in ? "in 0..1" : describe_op(cmp.op) + " 1")
                        : fmt::format("{} is a {}: only numbers compare with {}", r.name, r.type,
                                      in ? "in" : "<, <=, > or >="));
    } else if (r.parts > 0 &&
               (v.kind != Operand::Kind::vector || static_cast<int>(v.vector.size()) != r.parts)) {
      // The count must match as well as the kind: (0, 1) is refused for a vec3.
      error(fmt::format("{} is a {}: compare it with a vector of {} numbers, e.g. {}", r.name,
                        r.type, r.parts, example_vector(r.parts)));
    } else if (r.numeric && v.kind != Operand::Kind::number) {
      error(
          fmt::format("{} is a number: {} is not one", r.name,
                      v.kind == Operand::Kind::vector ? "(" + v.text + ")" : "\"" + v.text + "\""));
    }
  }

  // Meant for the four ordering operators alone: anything else would come out as ">=". operand()
  // words `in` by itself.
  static std::string describe_op(Comparison::Op op) {
    using Op = Comparison::Op;
    return op == Op::less ? "<" : op == Op::less_or_equal ? "<=" : op == Op::greater ? ">" : ">=";
  }

  void value(const Expectation& e) {
    const auto r = readable(e.value);
    if (!r) return;
    const Comparison& cmp = e.compare;
    // A bool allows = and != with true, false or a remembered value. One message covers any other
    // operator or operand, and the general rules in operand() are skipped.
    if (!r->numeric && r->parts == 0 && r->type == "bool") {
      const auto is_flag = [](const Operand& v) {
        return v.kind == Operand::Kind::remembered ||
               (v.kind == Operand::Kind::text && (v.text == "true" || v.text == "false"));
      };
      bool ok = cmp.op == Comparison::Op::equal || cmp.op == Comparison::Op::not_equal;
      ok = ok && is_flag(cmp.value);
      for (const Operand& v : cmp.alternatives) ok = ok && is_flag(v);
      if (!ok) error(fmt::format("{} is true or false", r->name));
      return;
    }
    // The upper end of an `in` range is not passed on, as the parser fills it with a number in
    // every case.
    operand(*r, cmp, cmp.value);
    for (const Operand& v : cmp.alternatives) operand(*r, cmp, v);
  }

  // An empty name means that the timing has no mark. A mark made further down does not count,
  // since marks_ holds those of earlier lines.
  void mark_used(const std::string& name, int column) {
    if (!name.empty() && !marks_.contains(name))
      error_at(column, fmt::format("no mark \"{}\" comes before this line (write mark {} first)",
                                   name, name));
  }

  void expect(const Expectation& e) {
    if (e.what == Expectation::What::scene) scene(e.path, "expect scene");
    if (e.what == Expectation::What::value) value(e);
    const Timing& t = e.timing;
    mark_used(t.mark, t.mark_column);
    mark_used(t.not_before_mark, t.not_before_mark_column);
    // The two spans can be compared only when they start from the same mark, or both from none.
    // "within 2s not before 3s" at 60 frames a second is 180 against 120 and is refused; equal
    // spans pass.
    if (t.not_before && t.not_before_mark == t.mark && frames_of(*t.not_before) > frames_of(t.span))
      error("nothing can hold: \"not before\" is later than the end of \"within\"");
    // The span is charged in full, as the most that the line may take. "since" and an expectation
    // without timing add nothing.
    if (t.kind == Timing::Kind::within || t.kind == Timing::Kind::at ||
        t.kind == Timing::Kind::over)
      spend(frames_of(t.span));
  }

  // Follows which fingers are down. Moves and drags need the finger down and leave it so; up and
  // cancel take it out of the set.
  void fingers(const Command& c) {
    const bool down = fingers_.contains(c.finger);
    if (c.kind == Kind::touch_down) {
      if (down) error(fmt::format("finger {} is already down", c.finger));
      // After the error for a second touch down this changes nothing, so a later touch up is still
      // accepted.
      fingers_.insert(c.finger);
    } else if (!down) {
      error(fmt::format("finger {} is not down (touch down {} X Y first)", c.finger, c.finger));
    } else if (c.kind == Kind::touch_up || c.kind == Kind::touch_cancel) {
      fingers_.erase(c.finger);
    }
  }

  void command(const Command& c) {
    switch (c.kind) {
      case Kind::wait:
        spend(frames_of(c.duration));
        break;
      case Kind::tap:
        spend(2);
        break;
      case Kind::drag:
      case Kind::pinch:
        // The gesture lasts at least one frame, with 2 more on top: 0.25 s at 60 frames a second
        // costs 17, and a length of 0 costs 3.
        spend(2 + std::max<std::int64_t>(1, frames_of(c.duration)));
        break;
      case Kind::touch_drag:
        fingers(c);
        // No extra 2 frames here: the same 0.25 s costs 15.
        spend(std::max<std::int64_t>(1, frames_of(c.duration)));
        break;
      case Kind::touch_down:
      case Kind::touch_move:
      case Kind::touch_up:
      case Kind::touch_cancel:
        fingers(c);
        break;
      case Kind::load:
        scene(c.path, "load");
        spend(2);
        break;
      case Kind::call:
        call(c);
        break;
      case Kind::set_setting:
        set(c);
        break;
      case Kind::enable:
      case Kind::disable:
        // The result is dropped because type_of() has already reported an unknown type.
        type_of(c.path);
        break;
      case Kind::mark:
        // The first mark of a name keeps its line, which the error for a repeat quotes.
        if (const auto it = marks_.find(c.text); it != marks_.end())
          error(
              fmt::format("the mark \"{}\" is made already, on line {}: give this moment a name "
                          "of its own",
                          c.text, it->second));
        else
          marks_.emplace(c.text, c.line);
        break;
      case Kind::remember:
        // A name whose value cannot be read is not recorded, so a later $NAME is reported too.
        // Remembering the same name again is allowed.
        if (readable(c.value)) remembered_.insert(c.text);
        break;
      case Kind::expect:
        expect(*c.expect);
        break;
      // Nothing in these kinds can be held against the registry or the build list; the parser has
      // checked the form and range of their values.
      case Kind::set_transform:
      case Kind::activate:
      case Kind::deactivate:
      case Kind::aim:
      case Kind::track_found:
      case Kind::track_lost:
      case Kind::track_rate:
      case Kind::time_scale:
      case Kind::note:
      case Kind::camera:
        break;
      case Kind::shot:
        shot(c.text);
        break;
    }
  }

  // Each shot is its own file NAME.png: a second shot of a name, even in other capitals (one
  // file where the file system ignores them), would overwrite the first.
  void shot(const std::string& name) {
    // Widened before multiplying, so that two large 32-bit sides cannot wrap around.
    const std::uint64_t pixels = std::uint64_t{t_.screen_width} * t_.screen_height;
    shot_pixels_ += pixels;
    ++shot_count_;
    // The total runs over all shots so far, and the line that crosses the limit is the one
    // reported, once.
    if (!shots_reported_ && shot_pixels_ > limits::shot_pixels) {
      error(fmt::format(
          "by this line the run takes {} shots of {}x{} pixels, {} in all; a run's "
          "shots may draw at most {} pixels",
          shot_count_, t_.screen_width, t_.screen_height, shot_pixels_, limits::shot_pixels));
      shots_reported_ = true;
    }
    std::string folded = name;
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    // emplace leaves an existing entry alone, so `at` is the earlier shot when the name is taken.
    // "Menu" and "menu" share the key "menu", and the stored spelling picks the message.
    const auto [at, fresh] = shots_.emplace(folded, Shot{name, line_});
    if (fresh) return;
    if (at->second.name == name)
      error(fmt::format("a shot named {} was taken on line {}: each shot needs its own name", name,
                        at->second.line));
    else
      error(
          fmt::format("shot {} and shot {} on line {} would be one file where file names "
                      "ignore capitals: each shot needs its own name",
                      name, at->second.name, at->second.line));
  }

  const Scenario& s_;
  const CheckTarget& t_;
  engine::Errors errors_;
  int line_ = 0;
  std::int64_t frames_ = 0;
  bool budget_reported_ = false;
  // Filled as the walk goes, so a lookup answers whether the mark was made above the current line.
  std::map<std::string, int> marks_;  // by name: the line that made it
  std::set<std::string> remembered_;
  int column_ = 0;
  struct Shot {
    std::string name;
    int line;
  };
  std::map<std::string, Shot> shots_;  // by name in small letters
  std::uint64_t shot_pixels_ = 0;
  std::int64_t shot_count_ = 0;
  bool shots_reported_ = false;
  std::set<int> fingers_;
};

}  // namespace

engine::Errors check_scenario(const Scenario& scenario, const CheckTarget& target) {
  return Checker(scenario, target).run();
}

}  // namespace sim
