/*
 * Turns the JSON values of a scene file into typed setting values and describes the accepted
 * values as JSON Schema. parse_setting handles the built-in kinds itself and passes custom ones to
 * a table keyed by C++ type, which also supplies their schema and displayed name. Lists of
 * bindings go through parse_bindings, which finds targets through the ParseContext and checks
 * arguments with parse_argument. The table is shared by the whole process, and a type has to be
 * registered before its settings are parsed or described.
 */
#include "content/setting_parsers.hpp"

#include <fmt/format.h>

#include <cmath>
#include <map>

#include "content/json_document.hpp"
#include "engine/core/binding.hpp"

namespace content {

namespace {

// Entries live in a static table, so whatever a parser captures is kept until the program ends or
// its type is registered again.
struct Custom {
  std::string type_name;
  CustomParser parse;
  Json schema = Json::object();
};

// Parsers of setting types that the engine itself defines, plus any registered later.
std::map<std::type_index, Custom>& customs() {
  // Built on the first call, so code that registers a parser during static initialisation finds
  // the table ready whatever the order of files. bindings_schema runs inside this initialiser and
  // therefore must not call customs() itself.
  static std::map<std::type_index, Custom> table{
      {typeid(engine::Bindings), Custom{"bindings", parse_bindings, bindings_schema()}},
  };
  return table;
}

// The value is checked for being finite twice: 1e300 is finite as a double but becomes infinity as
// a float. In that case `out` has already been overwritten, so use it only on true.
bool number(const Json& v, float& out) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  if (!std::isfinite(d)) return false;
  out = static_cast<float>(d);
  return std::isfinite(out);
}

// N comes from the caller's array, so a float[3] takes exactly three numbers. A bad element leaves
// the earlier ones written.
template <int N>
bool floats(const Json& v, float (&out)[N]) {
  if (!v.is_array() || v.size() != N) return false;
  for (int i = 0; i < N; ++i)
    if (!number(v[static_cast<std::size_t>(i)], out[i])) return false;
  return true;
}

}  // namespace

// The first bad entry ends the parse, and `out` is assigned only after the last one, so a failure
// leaves it unchanged. Earlier entries have by then been reported through call_parsed. An empty
// array gives an empty list.
bool parse_bindings(const Json& value, ParseContext& context, engine::SettingValue& out,
                    std::string& why) {
  if (!value.is_array()) {
    why = "expected a list of bindings";
    return false;
  }
  engine::Bindings list;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const Json& entry = value[i];
    // Positions count from 0: a fault in the second entry reads "binding 1: ...". Returning false
    // lets callers write `return fail(...)`.
    auto fail = [&](std::string reason) {
      why = fmt::format("binding {}: {}", i, reason);
      return false;
    };
    if (!entry.is_object()) return fail("expected an object with \"call\" or \"setActive\"");
    // This form is tested first, so an entry with both "setActive" and "call" fails with "call" as
    // the unknown key.
    if (entry.contains("setActive")) {
      for (const auto& [key, v] : entry.items())
        if (key != "setActive" && key != "active")
          return fail(fmt::format("unknown key \"{}\"", key));
      if (!entry["setActive"].is_string()) return fail("\"setActive\" must be an object path");
      std::string reason;
      engine::SceneObject* o = context.object(entry["setActive"].get<std::string>(), reason);
      if (!o) return fail(reason);
      // A missing "active" means true: {"setActive": "Canvas/Play"} switches the object on.
      const Json* active = entry.contains("active") ? &entry["active"] : nullptr;
      if (active && !active->is_boolean()) return fail("\"active\" must be true or false");
      list.push_back(engine::Binding::set_active(*o, active ? active->get<bool>() : true));
      continue;
    }
    if (!entry.contains("call")) return fail("expected \"call\" or \"setActive\"");
    for (const auto& [key, v] : entry.items())
      if (key != "call" && key != "operation" && key != "argument")
        return fail(fmt::format("unknown key \"{}\"", key));
    if (!entry["call"].is_string()) return fail("\"call\" must be a component reference");
    if (!entry.contains("operation") || !entry["operation"].is_string())
      return fail("\"operation\" must name an operation");
    std::string reason;
    engine::Component* c = context.component(entry["call"].get<std::string>(), reason);
    if (!c) return fail(reason);
    const std::string op_name = entry["operation"].get<std::string>();
    // A component type that the shared registry does not know ends in the same message as an
    // unknown operation.
    const engine::TypeInfo* info = engine::Registry::shared().find(*c);
    const engine::OperationInfo* op = info ? info->operation(op_name) : nullptr;
    if (!op) return fail(fmt::format("{} has no operation \"{}\"", c->type_name(), op_name));
    engine::Argument arg;
    // The test is for the key, not its value: even "argument": null is refused here, while an
    // operation taking an object needs null written out to pass no object.
    if (op->arg == engine::ArgKind::none) {
      if (entry.contains("argument"))
        return fail(fmt::format("{}.{} takes no argument", c->type_name(), op_name));
    } else {
      if (!entry.contains("argument"))
        return fail(fmt::format("{}.{} takes an argument of type {}", c->type_name(), op_name,
                                engine::to_string(op->arg)));
      if (!parse_argument(op->arg, entry["argument"], context, arg, reason))
        return fail(fmt::format("argument of {}.{}: {}", c->type_name(), op_name, reason));
    }
    // This has to come before the argument is moved into the list on the next line, or the context
    // would see a moved-from value.
    context.call_parsed(i, *c, *op, arg);
    list.push_back(engine::Binding::call(*c, op_name, std::move(arg)));
  }
  // std::any gives its content back only under the exact type, so readers have to ask for
  // engine::Bindings.
  out = std::any(std::move(list));
  return true;
}

// A second registration for the same type replaces the first, and that includes the built-in entry
// for bindings.
void register_setting_parser(std::type_index type, std::string type_name, CustomParser parser,
                             Json schema) {
  customs()[type] = Custom{std::move(type_name), std::move(parser), std::move(schema)};
}

// Each form refuses the other's keys, so no entry can match both and break oneOf. "argument"
// accepts anything because its type depends on the operation, which parse_bindings looks up at
// load time.
Json bindings_schema() {
  const Json call = {{"type", "object"},
                     {"required", {"call", "operation"}},
                     {"additionalProperties", false},
                     {"properties",
                      {{"call", {{"$ref", "#/$defs/componentPath"}}},
                       {"operation", {{"type", "string"}}},
                       {"argument", Json::object()}}}};
  const Json set_active = {
      {"type", "object"},
      {"required", {"setActive"}},
      {"additionalProperties", false},
      {"properties",
       {{"setActive", {{"$ref", "#/$defs/objectPath"}}}, {"active", {{"type", "boolean"}}}}}};
  return {{"type", "array"}, {"items", {{"oneOf", {call, set_active}}}}};
}

// The schema is looser than parse_setting in places: it gives no int range, and it lets the
// rotation [0, 0, 0, 0] through. Keep null in step between the two: single references take it,
// lists do not.
Json setting_schema(const engine::SettingInfo& setting) {
  using K = engine::SettingKind;
  auto numbers = [](int n) {
    return Json{
        {"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", n}, {"maxItems", n}};
  };
  switch (setting.kind) {
    case K::boolean:
      return {{"type", "boolean"}};
    case K::integer:
      return {{"type", "integer"}};
    case K::number:
      return {{"type", "number"}};
    case K::text:
      return {{"type", "string"}};
    case K::vec2:
      return numbers(2);
    case K::vec3:
      return numbers(3);
    case K::rotation:
      return numbers(4);
    case K::object:
      return {{"$ref", "#/$defs/objectPathOrNull"}};
    case K::component:
      return {{"$ref", "#/$defs/componentPathOrNull"}};
    case K::object_list:
      return {{"type", "array"}, {"items", {{"$ref", "#/$defs/objectPath"}}}};
    case K::component_list:
      return {{"type", "array"}, {"items", {{"$ref", "#/$defs/componentPath"}}}};
    case K::custom:
      break;
  }
  auto it = customs().find(setting.value_type);
  return it == customs().end() ? Json::object() : it->second.schema;
}

std::string authored_type_name(const engine::SettingInfo& setting) {
  if (setting.kind == engine::SettingKind::custom) {
    auto it = customs().find(setting.value_type);
    return it == customs().end() ? std::string("value") : it->second.type_name;
  }
  return setting.type_name();
}

// A `break` leads to the shared "expected ..., found ..." message at the end. A failed lookup
// returns at once instead, which keeps the reason the context wrote into `why`.
bool parse_argument(engine::ArgKind kind, const Json& value, ParseContext& context,
                    engine::Argument& out, std::string& why) {
  switch (kind) {
    case engine::ArgKind::none:
      return true;
    case engine::ArgKind::integer: {
      long long n = 0;
      // With these bounds the cast to int loses nothing: 2147483647 fits, 2147483648 does not.
      if (!read_whole_number(value, INT32_MIN, INT32_MAX, n)) break;
      out = static_cast<int>(n);
      return true;
    }
    case engine::ArgKind::number: {
      float f = 0;
      if (!number(value, f)) break;
      out = f;
      return true;
    }
    case engine::ArgKind::boolean:
      if (!value.is_boolean()) break;
      out = value.get<bool>();
      return true;
    case engine::ArgKind::text:
      if (!value.is_string()) break;
      out = value.get<std::string>();
      return true;
    case engine::ArgKind::object: {
      if (value.is_null()) {
        out = engine::Ref<engine::SceneObject>();
        return true;
      }
      if (!value.is_string()) break;
      engine::SceneObject* o = context.object(value.get<std::string>(), why);
      if (!o) return false;
      out = engine::Ref<engine::SceneObject>(o);
      return true;
    }
  }
  why = fmt::format("expected {}, found {}",
                    kind == engine::ArgKind::text
                        ? std::string("a text")
                        : std::string("a value of type ") + std::string(engine::to_string(kind)),
                    found_value(value));
  return false;
}

// Whether the setting is authored at all is not looked at here; that is left to the caller. As in
// parse_argument, failed lookups keep the context's own reason.
bool parse_setting(const engine::SettingInfo& setting, const Json& value, ParseContext& context,
                   engine::SettingValue& out, std::string& why) {
  using K = engine::SettingKind;
  // Reports the whole value, even when a single element of a list or vector is at fault.
  auto wrong = [&] {
    why = fmt::format("expected {}, found {}", authored_type_name(setting), found_value(value));
    return false;
  };
  switch (setting.kind) {
    case K::boolean:
      if (!value.is_boolean()) return wrong();
      out = value.get<bool>();
      return true;
    case K::integer: {
      long long n = 0;
      if (!read_whole_number(value, INT32_MIN, INT32_MAX, n)) return wrong();
      out = static_cast<int>(n);
      return true;
    }
    case K::number: {
      float f = 0;
      if (!number(value, f)) return wrong();
      out = f;
      return true;
    }
    case K::text:
      if (!value.is_string()) return wrong();
      out = value.get<std::string>();
      return true;
    case K::vec2: {
      float f[2];
      if (!floats(value, f)) return wrong();
      out = engine::Vec2(f[0], f[1]);
      return true;
    }
    case K::vec3: {
      float f[3];
      if (!floats(value, f)) return wrong();
      out = engine::Vec3(f[0], f[1], f[2]);
      return true;
    }
    case K::rotation: {
      float f[4];
      if (!floats(value, f)) return wrong();
      // The constructor takes w first, so the file's [0, 0, 0, 1] becomes (1, 0, 0, 0), the
      // identity.
      const engine::Quat q(f[3], f[0], f[1], f[2]);  // files say x, y, z, w
      // A quaternion this short has no usable direction to normalise. Other lengths are accepted:
      // [0, 0, 0, 2] is stored as the identity.
      if (glm::length(q) < 1e-6f) {
        why = "a rotation needs a non-zero quaternion";
        return false;
      }
      out = glm::normalize(q);
      return true;
    }
    case K::object: {
      if (value.is_null()) {
        // The cast gives the null its pointer type, so that the setting value holds an empty
        // object reference and not a bare nullptr.
        out = static_cast<engine::SceneObject*>(nullptr);
        return true;
      }
      if (!value.is_string()) return wrong();
      engine::SceneObject* o = context.object(value.get<std::string>(), why);
      if (!o) return false;
      out = o;
      return true;
    }
    case K::component: {
      if (value.is_null()) {
        out = static_cast<engine::Component*>(nullptr);
        return true;
      }
      if (!value.is_string()) return wrong();
      engine::Component* c = context.component(value.get<std::string>(), why);
      if (!c) return false;
      out = c;
      return true;
    }
    // Order and duplicates are kept, and an empty array gives an empty list. One element that is
    // not a string, null included, or cannot be found rejects the whole list.
    case K::object_list: {
      if (!value.is_array()) return wrong();
      std::vector<engine::SceneObject*> list;
      for (const Json& v : value) {
        if (!v.is_string()) return wrong();
        engine::SceneObject* o = context.object(v.get<std::string>(), why);
        if (!o) return false;
        list.push_back(o);
      }
      out = std::move(list);
      return true;
    }
    case K::component_list: {
      if (!value.is_array()) return wrong();
      std::vector<engine::Component*> list;
      for (const Json& v : value) {
        if (!v.is_string()) return wrong();
        engine::Component* c = context.component(v.get<std::string>(), why);
        if (!c) return false;
        list.push_back(c);
      }
      out = std::move(list);
      return true;
    }
    case K::custom: {
      auto it = customs().find(setting.value_type);
      if (it == customs().end()) {
        why = "this setting cannot be authored in a scene file";
        return false;
      }
      return it->second.parse(value, context, out, why);
    }
  }
  // The cases above all return, so this is reached only by a kind outside the enum's listed
  // values.
  return wrong();
}

}  // namespace content
