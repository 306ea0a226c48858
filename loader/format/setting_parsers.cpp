/*
 * Describes which JSON each component setting may hold and turns accepted JSON into engine values.
 * Both halves switch on the setting's kind: setting_shape() builds the shape that is checked
 * first, and parse_setting() later reads a value of that shape, asking the ParseContext for the
 * objects and components it names. Custom kinds go through one process-wide table, keyed by C++
 * type, that pairs a shape maker with a parser. Registering a type changes that table and moves a
 * counter, so a format built earlier is out of date. A kind added to one switch needs its
 * counterpart in the other.
 */
#include "loader/format/setting_parsers.hpp"

#include <fmt/format.h>

#include <map>

#include "engine/core/binding.hpp"
#include "loader/format/component_ref.hpp"
#include "loader/format/scene_format.hpp"
#include "loader/json/json_document.hpp"
#include "loader/readers/content_path.hpp"

namespace loader {

namespace {

// The parser relies on the shape having accepted the value, so the two have to be changed
// together.
struct Custom {
  std::string type_name;
  ShapeMaker shape;
  CustomParser parse;
};

// The shape of the format's bindings, as a setting of its own (inline in the schema, so that it
// carries the setting's description).
Shape bindings_shape(SceneFormat& format) {
  Shape s = *format.bindings;
  s.name.clear();
  return s;
}

// Setting types that the engine itself defines, plus any registered later.
std::map<std::type_index, Custom>& customs() {
  // Built on the first call, so a registration made while another source file initialises its
  // statics still finds a finished table.
  static std::map<std::type_index, Custom> table{
      {typeid(engine::Bindings), Custom{"bindings", bindings_shape, parse_bindings}},
  };
  return table;
}

int& generation() {
  static int count = 0;
  return count;
}

// Appends the range only when it has bounds: "float" with 0 to 1 gives "float from 0 to 1", while
// an unbounded one stays "float" and the joint is dropped too.
std::string with_range(std::string type, const engine::Range& range, const char* joint = " ") {
  const std::string r = range_text(range);
  return r.empty() ? type : type + joint + r;
}

}  // namespace

engine::Result<std::filesystem::path> ParseContext::content_file(std::string_view path) {
  // The path rule runs before the virtual asset_file(), so a loader that overrides only
  // asset_file() is not handed a refused path from here.
  if (auto why = unusable_path(path, asset_path_rule)) return engine::fail(*why);
  return asset_file(path);
}

void register_setting_parser(std::type_index type, std::string type_name, ShapeMaker shape,
                             CustomParser parser) {
  // Assignment replaces an earlier entry: the last registration of a type wins, even over the
  // built-in one for bindings.
  customs()[type] = Custom{std::move(type_name), std::move(shape), std::move(parser)};
  ++generation();
}

int setting_parser_generation() {
  return generation();
}

std::string authored_type_name(const engine::SettingInfo& setting) {
  if (setting.kind == engine::SettingKind::custom) {
    auto it = customs().find(setting.value_type);
    // An unregistered type has no name for authors; a plain word keeps refusals readable.
    return it == customs().end() ? std::string("value") : it->second.type_name;
  }
  return setting.type_name();
}

const Shape& setting_shape(const engine::SettingInfo& setting, SceneFormat& format,
                           std::optional<Json> default_value) {
  using K = engine::SettingKind;
  using S = Shape::Kind;
  Shape s;
  const std::string type = authored_type_name(setting);
  switch (setting.kind) {
    case K::boolean:
      s.kind = S::boolean;
      s.what = type;
      break;
    case K::integer:
      s.kind = S::integer;
      // The check uses the range narrowed to int, but the text uses the declared one. A setting
      // without bounds is therefore still held to int, while its refusal names just the type and
      // not the int limits.
      s.range = int_range(setting.range);
      s.what = with_range(type, setting.range);
      break;
    case K::number:
      s.kind = S::number;
      s.range = float_range(setting.range);
      s.what = with_range(type, setting.range);
      break;
    case K::text:
      s.kind = S::text;
      s.what = type;
      break;
    case K::vec2:
    case K::vec3:
      s.kind = S::numbers;
      s.count = setting.kind == K::vec2 ? 2 : 3;
      s.range = float_range(setting.range);
      s.what = with_range(type, setting.range, " of numbers ");
      break;
    case K::rotation:
      s.kind = S::numbers;
      s.count = 4;
      // The setting's own range is not consulted for a rotation. All zeros is refused separately,
      // because such a quaternion has no length to normalise by.
      s.range = float_range();
      s.not_all_zero = true;
      s.what = type + ", a non-zero quaternion [x, y, z, w]";
      break;
    case K::object:
      s.kind = S::text;
      // Null stands for the empty reference. Only the JSON type is tested here; whether the path
      // leads anywhere is found out when the value is read.
      s.nullable = true;
      s.what = type;
      break;
    case K::component:
      s.kind = S::text;
      s.nullable = true;
      // One test in two forms: the schema writes out the pattern, the check calls the function.
      // They must accept the same texts, or editor and loader disagree.
      s.pattern = component_ref_pattern;
      s.matches = is_component_ref;
      s.what = type + " (path#Type)";
      break;
    case K::object_list:
      s.kind = S::list;
      // Points at the format's shared path shape, so the format has to have it set before a list
      // setting is described; the check follows this pointer for each entry.
      s.items = format.object_path;
      s.what = type;
      break;
    case K::component_list:
      s.kind = S::list;
      s.items = format.component_path;
      s.what = type;
      break;
    case K::custom: {
      auto it = customs().find(setting.value_type);
      if (it == customs().end()) {
        // The check reports this text as it stands, without "expected" before it, so it has to
        // read as a whole reason.
        s.kind = S::nothing;
        s.what = "this setting cannot be authored in a scene file";
      } else {
        s = it->second.shape(format);
      }
      break;
    }
  }
  // Set after the switch because a custom maker replaces the whole shape, so a description or
  // default of its own gives way to these. The group goes only into the description: "float from 0
  // to 1, under "Motion"" in the editor, "expected float from 0 to 1" in a refusal.
  s.description = setting.group.empty() ? s.what : s.what + ", under \"" + setting.group + "\"";
  s.default_value = std::move(default_value);
  // Each call adds another shape, even for a setting described before. The returned reference
  // lives as long as the format.
  return format.shapes.add(std::move(s));
}

// Reads entries in order and stops at the first that cannot be resolved, so a refused list yields
// no bindings at all.
engine::Result<engine::SettingValue> parse_bindings(const Json& value, ParseContext& context) {
  engine::Bindings list;
  static const Json none = Json::array();
  // A value that is not an array reads as an empty list, not as an error.
  const Json& entries = value.is_array() ? value : none;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Json& entry = entries[i];
    // Puts the entry's position, counted from zero, before the reason: the second entry fails as
    // "binding 1: ...".
    auto fail = [&](const std::string& reason) {
      return engine::fail(fmt::format("binding {}: {}", i, reason));
    };
    // Tested before "call", so an entry with this key is never read as a call. Without "active"
    // the binding switches its object on.
    if (entry.contains("setActive")) {
      auto o = context.object(text_at(entry, "setActive"));
      if (!o) return fail(o.error().message);
      list.push_back(engine::Binding::set_active(**o, flag_at(entry, "active", true)));
      continue;
    }
    auto found = context.component(text_at(entry, "call"));
    if (!found) return fail(found.error().message);
    engine::Component* c = *found;
    const std::string op_name = text_at(entry, "operation");
    const engine::TypeInfo* info = engine::Registry::shared().find(*c);
    // A component type the registry does not know ends up in the same refusal as an unknown
    // operation.
    const engine::OperationInfo* op = info ? info->operation(op_name) : nullptr;
    if (!op) return fail(fmt::format("{} has no operation \"{}\"", c->type_name(), op_name));
    engine::Argument arg;
    if (op->arg == engine::ArgKind::none) {
      // Presence goes by the key, not the value: "argument": null counts as given. An operation
      // without an argument refuses it, and one that takes an object reads it as the empty
      // reference.
      if (entry.contains("argument"))
        return fail(fmt::format("{}.{} takes no argument", c->type_name(), op_name));
    } else {
      if (!entry.contains("argument"))
        return fail(fmt::format("{}.{} takes an argument of type {}", c->type_name(), op_name,
                                engine::to_string(op->arg)));
      auto parsed = parse_argument(op->arg, entry["argument"], context);
      if (!parsed)
        return fail(
            fmt::format("argument of {}.{}: {}", c->type_name(), op_name, parsed.error().message));
      arg = std::move(*parsed);
    }
    // Has to come before the next line, which moves the argument away.
    context.call_parsed(i, *c, *op, arg);
    list.push_back(engine::Binding::call(*c, op_name, std::move(arg)));
  }
  // The std::any holds exactly an engine::Bindings; whoever takes it out must ask for that same
  // type.
  return engine::SettingValue(std::any(std::move(list)));
}

// Writes `out` only on success. Objects give false, since finding one takes a ParseContext;
// parse_argument() handles them before it comes here.
bool read_argument(engine::ArgKind kind, const Json& value, engine::Argument& out) {
  switch (kind) {
    case engine::ArgKind::none:
      out = std::monostate{};
      return true;
    case engine::ArgKind::integer: {
      int i = 0;
      if (!read_int(value, i)) return false;
      out = i;
      return true;
    }
    case engine::ArgKind::number: {
      float f = 0.0f;
      if (!read_float(value, f)) return false;
      out = f;
      return true;
    }
    case engine::ArgKind::boolean:
      if (!value.is_boolean()) return false;
      out = value.get<bool>();
      return true;
    case engine::ArgKind::text:
      if (!value.is_string()) return false;
      out = value.get<std::string>();
      return true;
    case engine::ArgKind::object:
      break;
  }
  return false;
}

engine::Result<engine::Argument> parse_argument(engine::ArgKind kind, const Json& value,
                                                ParseContext& context) {
  engine::Argument out;
  if (kind == engine::ArgKind::object) {
    // Null gives an empty reference. A value that is neither null nor a string drops through to
    // the refusal at the end, as other mismatches do.
    if (value.is_null()) return engine::Argument(engine::Ref<engine::SceneObject>());
    if (value.is_string()) {
      auto o = context.object(value.get<std::string>());
      if (!o) return o.failure();
      return engine::Argument(engine::Ref<engine::SceneObject>(*o));
    }
  } else if (read_argument(kind, value, out)) {
    return out;
  }
  return engine::fail(fmt::format("expected {}, found {}",
                                  kind == engine::ArgKind::text
                                      ? std::string("a text")
                                      : fmt::format("a value of type {}", engine::to_string(kind)),
                                  found_value(value)));
}

// Tests the JSON type but not the setting's range: an int of 50 for a range of 0 to 10 would pass
// here, so check_value() must have run first.
engine::Result<engine::SettingValue> parse_setting(const engine::SettingInfo& setting,
                                                   const Json& value, ParseContext& context) {
  using K = engine::SettingKind;
  using Value = engine::SettingValue;
  // The format has checked the value's form; a reader that still fails is a format fault.
  auto wrong = [&] {
    return engine::fail(
        fmt::format("expected {}, found {}", authored_type_name(setting), found_value(value)));
  };
  switch (setting.kind) {
    case K::boolean:
      if (!value.is_boolean()) return wrong();
      return Value(value.get<bool>());
    case K::integer: {
      int i = 0;
      if (!read_int(value, i)) return wrong();
      return Value(i);
    }
    case K::number: {
      float f = 0.0f;
      if (!read_float(value, f)) return wrong();
      return Value(f);
    }
    case K::text:
      if (!value.is_string()) return wrong();
      return Value(value.get<std::string>());
    case K::vec2: {
      engine::Vec2 v;
      if (!read_vec2(value, v)) return wrong();
      return Value(v);
    }
    case K::vec3: {
      engine::Vec3 v;
      if (!read_vec3(value, v)) return wrong();
      return Value(v);
    }
    case K::rotation: {
      engine::Quat q;
      if (!read_rotation(value, q)) return wrong();
      return Value(q);
    }
    case K::object: {
      // The cast gives null a pointer type, so the setting value is an empty object reference
      // rather than an untyped null.
      if (value.is_null()) return Value(static_cast<engine::SceneObject*>(nullptr));
      if (!value.is_string()) return wrong();
      auto o = context.object(value.get<std::string>());
      if (!o) return o.failure();
      return Value(*o);
    }
    case K::component: {
      if (value.is_null()) return Value(static_cast<engine::Component*>(nullptr));
      if (!value.is_string()) return wrong();
      auto c = context.component(value.get<std::string>());
      if (!c) return c.failure();
      return Value(*c);
    }
    case K::object_list: {
      if (!value.is_array()) return wrong();
      std::vector<engine::SceneObject*> list;
      // Keeps the file's order and any repeated paths. The first path that does not resolve
      // refuses the whole setting.
      for (const Json& v : value) {
        if (!v.is_string()) return wrong();
        auto o = context.object(v.get<std::string>());
        if (!o) return o.failure();
        list.push_back(*o);
      }
      return Value(std::move(list));
    }
    case K::component_list: {
      if (!value.is_array()) return wrong();
      std::vector<engine::Component*> list;
      for (const Json& v : value) {
        if (!v.is_string()) return wrong();
        auto c = context.component(v.get<std::string>());
        if (!c) return c.failure();
        list.push_back(*c);
      }
      return Value(std::move(list));
    }
    case K::custom: {
      auto it = customs().find(setting.value_type);
      if (it == customs().end()) return wrong();
      return it->second.parse(value, context);
    }
  }
  // Each case above returns, so this is reached only by a kind that the switch does not list.
  return wrong();
}

}  // namespace loader
