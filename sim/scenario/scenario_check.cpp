#include "sim/scenario/scenario_check.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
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
  engine::SceneObject* object(std::string_view, std::string& why) override {
    why = "objects are looked up when the line runs";
    return nullptr;
  }
  engine::Component* component(std::string_view, std::string& why) override {
    why = "components are looked up when the line runs";
    return nullptr;
  }
  const loader::Json* asset(std::string_view, std::string_view) override { return nullptr; }
  std::filesystem::path asset_file(std::string_view path) override { return path; }
  std::optional<engine::SettingValue>& made_from(const loader::Json&) override { return made_; }
  engine::Log& log() override { return log_; }

 private:
  engine::Log log_;
  std::optional<engine::SettingValue> made_;
};

// The first number of a setting's value that its range refuses, as written; none when all fit.
std::optional<std::string> outside_range(const engine::SettingInfo& s, const loader::Json& value) {
  auto refused = [&s](const loader::Json& n) {
    return n.is_number() && !s.range.contains(n.get<double>());
  };
  if (refused(value)) return value.dump();
  if (value.is_array())
    for (const loader::Json& n : value)
      if (refused(n)) return n.dump();
  return std::nullopt;
}

class Checker {
 public:
  Checker(const Scenario& s, const CheckTarget& t) : s_(s), t_(t) {}

  loader::LoadErrors run() {
    for (const Command& c : s_.commands) {
      line_ = c.line;
      command(c);
      if (budget_reported_) continue;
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

  void error(std::string message) { errors_.push_back({s_.file, "", std::move(message), line_}); }

  std::int64_t frames_of(const Duration& d) const {
    if (d.frames >= 0) return d.frames;
    return static_cast<std::int64_t>(std::ceil(d.seconds / t_.frame_step - 1e-6));
  }

  void spend(std::int64_t frames) { frames_ = std::min(frames_ + frames, INT64_MAX / 2); }

  void scene(const std::string& ref, const char* what) {
    const bool by_index = ref.find_first_not_of("0123456789") == std::string::npos;
    if (by_index) {
      const auto index = std::stoll(ref);
      if (index >= static_cast<long long>(t_.scenes.size()))
        error(fmt::format("{}: the build list has no scene {} (it has scenes 0 to {})", what, ref,
                          t_.scenes.size() - 1));
    } else if (std::find(t_.scenes.begin(), t_.scenes.end(), ref) == t_.scenes.end()) {
      std::string names;
      for (std::size_t i = 0; i < t_.scenes.size() && i < 8; ++i)
        names += (i ? ", " : "") + t_.scenes[i];
      if (t_.scenes.size() > 8) names += ", ...";
      error(fmt::format("{}: the build list has no scene \"{}\" (it has {})", what, ref, names));
    }
  }

  // The type of "path#Type" or "path#Type[n]": the registry's entry, or null after an error.
  const engine::TypeInfo* type_of(const std::string& ref) {
    loader::ComponentRef parts;
    std::string why;
    if (!loader::parse_component_ref(ref, parts, why)) {
      error(why);
      return nullptr;
    }
    const engine::TypeInfo* info = engine::Registry::shared().find(parts.type);
    if (!info) error(fmt::format("unknown component type \"{}\"", parts.type));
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
    if (op->arg == engine::ArgKind::none) {
      if (!c.text.empty()) error(fmt::format("{}.{} takes no argument", info->name, op->name));
      return;
    }
    if (c.text.empty()) {
      error(fmt::format("{}.{} takes an argument of type {}", info->name, op->name,
                        engine::to_string(op->arg)));
      return;
    }
    const loader::Json value = loader::Json::parse(c.text, nullptr, false);
    if (op->arg == engine::ArgKind::object) {
      if (!value.is_string() && !value.is_null())
        error(fmt::format("the argument of {}.{} is an object path or none", info->name, op->name));
      return;
    }
    NoScene context;
    engine::Argument arg;
    std::string why;
    if (!loader::parse_argument(op->arg, value, context, arg, why)) {
      error(fmt::format("the argument of {}.{}: {}", info->name, op->name, why));
      return;
    }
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
    if (!s || !s->authored || !s->assign) {
      error(fmt::format("{} has no setting \"{}\"{}", info->name, c.member,
                        s ? " that a scenario may set (it is read-only)" : ""));
      return;
    }
    using K = engine::SettingKind;
    const loader::Json value = loader::Json::parse(c.text, nullptr, false);
    switch (s->kind) {
      case K::boolean:
      case K::integer:
      case K::number:
      case K::text:
      case K::vec2:
      case K::vec3:
      case K::rotation: {
        NoScene context;
        engine::SettingValue parsed;
        std::string why;
        if (!loader::parse_setting(*s, value, context, parsed, why))
          error(fmt::format("{}.{}: {}", info->name, c.member, why));
        else if (const auto outside = outside_range(*s, value))
          error(fmt::format("{}.{}: {} is outside its range ({}), as a scene file's would be",
                            info->name, c.member, *outside, loader::range_text(s->range)));
        break;
      }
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

  void value(const Expectation& e) {
    using Op = Comparison::Op;
    const Comparison& cmp = e.compare;
    const bool ordering = cmp.op != Op::equal && cmp.op != Op::not_equal;
    if (e.value.component.empty()) {
      if (ordering || cmp.value.kind != Operand::Kind::vector || cmp.value.vector.size() != 3)
        error(fmt::format("{} is a vector: compare it with = or != and (X, Y, Z)", e.value.member));
      return;
    }
    const engine::TypeInfo* info = type_of(e.value.path + "#" + e.value.component);
    if (!info) return;
    const engine::SettingInfo* s = info->setting(e.value.member);
    if (!s && e.value.member == "enabled") {
      if (ordering || cmp.value.kind != Operand::Kind::text ||
          (cmp.value.text != "true" && cmp.value.text != "false"))
        error(fmt::format("{}.enabled is true or false", info->name));
      return;
    }
    if (!s || !s->describe) {
      std::string names;
      for (const auto& x : info->settings)
        if (x.describe) names += (names.empty() ? "" : ", ") + x.name;
      error(fmt::format("{} has no setting or field \"{}\"{}", info->name, e.value.member,
                        names.empty() ? "" : " (it has " + names + ")"));
      return;
    }
    using K = engine::SettingKind;
    const bool numeric = s->kind == K::integer || s->kind == K::number;
    const bool vector = s->kind == K::vec2 || s->kind == K::vec3 || s->kind == K::rotation;
    if (ordering && !numeric)
      error(fmt::format("{}.{} is a {}: only numbers compare with {}", info->name, s->name,
                        s->type_name(), cmp.op == Op::in_range ? "in" : "<, <=, > or >="));
    else if (vector && cmp.value.kind != Operand::Kind::vector)
      error(fmt::format("{}.{} is a {}: compare it with a vector, e.g. (0, 1, 0)", info->name,
                        s->name, s->type_name()));
    else if (numeric && cmp.value.kind != Operand::Kind::number)
      error(
          fmt::format("{}.{} is a number: \"{}\" is not one", info->name, s->name, cmp.value.text));
  }

  void mark_used(const std::string& name) {
    if (!name.empty() && !marks_.contains(name))
      error(fmt::format("no mark \"{}\" comes before this line (write mark {} first)", name, name));
  }

  void expect(const Expectation& e) {
    if (e.what == Expectation::What::scene) scene(e.path, "expect scene");
    if (e.what == Expectation::What::value) value(e);
    const Timing& t = e.timing;
    mark_used(t.mark);
    mark_used(t.not_before_mark);
    if (t.not_before && t.not_before_mark == t.mark && frames_of(*t.not_before) > frames_of(t.span))
      error("nothing can hold: \"not before\" is later than the end of \"within\"");
    if (t.kind == Timing::Kind::within || t.kind == Timing::Kind::at ||
        t.kind == Timing::Kind::over)
      spend(frames_of(t.span));
  }

  void fingers(const Command& c) {
    const bool down = fingers_.contains(c.finger);
    if (c.kind == Kind::touch_down) {
      if (down) error(fmt::format("finger {} is already down", c.finger));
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
        spend(2 + std::max<std::int64_t>(1, frames_of(c.duration)));
        break;
      case Kind::touch_drag:
        fingers(c);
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
        type_of(c.path);
        break;
      case Kind::mark:
        marks_.insert(c.text);
        break;
      case Kind::expect:
        expect(*c.expect);
        break;
      case Kind::set_transform:
      case Kind::aim:
      case Kind::track_found:
      case Kind::track_lost:
      case Kind::track_rate:
      case Kind::time_scale:
      case Kind::note:
      case Kind::shot:
        break;
    }
  }

  const Scenario& s_;
  const CheckTarget& t_;
  loader::LoadErrors errors_;
  int line_ = 0;
  std::int64_t frames_ = 0;
  bool budget_reported_ = false;
  std::set<std::string> marks_;
  std::set<int> fingers_;
};

}  // namespace

loader::LoadErrors check_scenario(const Scenario& scenario, const CheckTarget& target) {
  return Checker(scenario, target).run();
}

}  // namespace sim
