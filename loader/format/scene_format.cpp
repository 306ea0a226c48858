/*
 * Builds the description of scene files as a graph of shapes that point at one another, all held
 * by the Shapes of one SceneFormat. Small helpers make a shape by value; adding it to the Shapes
 * gives it the address that lists, records and maps then refer to. Building runs bottom-up: paths,
 * bindings, assets, components, objects, then the whole file, as later steps take the addresses of
 * earlier shapes. The same builder serves a cached format without defaults and a fresh one that
 * reads them from newly created components. The build list has a small format of its own.
 */
#include "loader/format/scene_format.hpp"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "engine/playback/animation_controller.hpp"
#include "engine/playback/sound_clip.hpp"
#include "loader/format/component_ref.hpp"
#include "loader/format/setting_parsers.hpp"

namespace loader {

namespace {

using K = Shape::Kind;

Shape shape(K kind, std::string what) {
  Shape s;
  s.kind = kind;
  s.what = std::move(what);
  return s;
}

Shape text(std::string what, bool non_empty = false) {
  Shape s = shape(K::text, std::move(what));
  s.non_empty = non_empty;
  return s;
}

Shape number(std::string what, engine::Range range) {
  Shape s = shape(K::number, std::move(what));
  s.range = range;
  return s;
}

Shape integer(std::string what, engine::Range range) {
  Shape s = shape(K::integer, std::move(what));
  s.range = int_range(range);
  return s;
}

Shape floats(int count, std::string what) {
  Shape s = shape(K::numbers, std::move(what));
  s.count = count;
  s.range = float_range();
  return s;
}

Shape list(const Shape& items, std::string what) {
  Shape s = shape(K::list, std::move(what));
  // Only the address is kept, so items must already live in the Shapes; a temporary would leave
  // the pointer dangling.
  s.items = &items;
  return s;
}

Shape record(std::vector<Field> fields, std::string what) {
  Shape s = shape(K::record, std::move(what));
  s.fields = std::move(fields);
  return s;
}

Shape map_of(const Shape& values, std::string what) {
  Shape s = shape(K::record, std::move(what));
  // No fields are named, so keys are free and their values share one shape.
  s.values = &values;
  return s;
}

Shape named(Shape s, std::string name) {
  s.name = std::move(name);
  return s;
}

Field required(std::string name, const Shape& s) {
  return Field{std::move(name), &s, true};
}

Field optional(std::string name, const Shape& s) {
  return Field{std::move(name), &s, false};
}

// The shortest text that reads back as the float, as a JSON number: 0.1, not 0.10000000149,
// and 5, not 5.0.
Json float_json(float f) {
  // Whole values under 1e15 fit a 64-bit integer exactly and are written without a point; larger
  // ones take the path through text, as fractions do.
  if (f == std::floor(f) && std::abs(f) < 1e15f) return static_cast<std::int64_t>(f);
  const std::string t = fmt::format("{}", f);
  double d = 0.0;
  // Parsing the text as a double, instead of widening f, is what keeps the float's rounding error
  // out of the result.
  std::from_chars(t.data(), t.data() + t.size(), d);
  return d;
}

// A default as a file would write it; nothing for values files cannot write.
std::optional<Json> json_of(const engine::SettingValue& v) {
  // One overload for each kind of setting value; those that return nothing leave the setting
  // without a default.
  struct Visit {
    std::optional<Json> operator()(std::monostate) const { return std::nullopt; }
    std::optional<Json> operator()(bool b) const { return Json(b); }
    std::optional<Json> operator()(int i) const { return Json(i); }
    std::optional<Json> operator()(float f) const {
      // JSON has no infinity or NaN.
      if (!std::isfinite(f)) return std::nullopt;
      return float_json(f);
    }
    std::optional<Json> operator()(const std::string& s) const { return Json(s); }
    std::optional<Json> operator()(const engine::Vec2& p) const {
      return Json{float_json(p.x), float_json(p.y)};
    }
    std::optional<Json> operator()(const engine::Vec3& p) const {
      return Json{float_json(p.x), float_json(p.y), float_json(p.z)};
    }
    std::optional<Json> operator()(const engine::Quat& q) const {
      return Json{float_json(q.x), float_json(q.y), float_json(q.z), float_json(q.w)};
    }
    // Written as null whatever the pointer holds; a list of references likewise becomes an empty
    // list.
    std::optional<Json> operator()(engine::SceneObject*) const { return Json(nullptr); }
    std::optional<Json> operator()(engine::Component*) const { return Json(nullptr); }
    std::optional<Json> operator()(const std::vector<engine::SceneObject*>&) const {
      return Json::array();
    }
    std::optional<Json> operator()(const std::vector<engine::Component*>&) const {
      return Json::array();
    }
    std::optional<Json> operator()(const std::any&) const { return std::nullopt; }
  };
  return std::visit(Visit{}, v);
}

// Bindings: what buttons and animation events run.
void add_bindings(SceneFormat& f) {
  Shapes& s = f.shapes;
  const Shape& flag = s.add(shape(K::boolean, "true or false"));
  const Shape& operation = s.add(text("the name of an operation", true));
  Shape argument_shape = shape(K::scalar, "an argument: a number, true or false, a text or null");
  argument_shape.range = float_range();
  const Shape& argument = s.add(std::move(argument_shape));
  const Shape& set_active =
      s.add(record({required("setActive", *f.object_path), optional("active", flag)},
                   "an object with \"setActive\""));
  const Shape& call =
      s.add(record({required("call", *f.component_path), required("operation", operation),
                    optional("argument", argument)},
                   "a call: an object with \"call\" and \"operation\""));
  // Each alternative is listed under the key that its record requires, which is what tells the two
  // kinds of binding apart.
  Shape binding = shape(K::choice, "a binding: an object with \"call\" or \"setActive\"");
  binding.alternatives = {Field{"setActive", &set_active}, Field{"call", &call}};
  // The events of add_assets dereference this pointer, so it must be set before they are built.
  f.bindings = &s.add(named(list(s.add(std::move(binding)), "a list of bindings"), "bindings"));
}

// The assets section: animation controllers (clips and their pose keys, states, events, the
// model whose animations the clips play) and sounds, by name.
const Shape& add_assets(SceneFormat& f) {
  Shapes& s = f.shapes;
  const Shape& name = s.add(text("a non-empty text", true));
  const Shape& flag = s.add(shape(K::boolean, "true or false"));
  const Shape& names = s.add(list(name, "a list of state names"));
  const Shape& normalized_time =
      s.add(number("a normalized time from 0 to 1", engine::Range::closed(0, 1)));
  const Shape& degrees = s.add(floats(3, "[x, y, z] in degrees"));
  const Shape& scale = s.add(floats(3, "[x, y, z]"));
  const Shape& key = s.add(record(
      {required("time", normalized_time), optional("rotation", degrees), optional("scale", scale)},
      "a pose key: an object with a \"time\""));
  // The message and the limit come from the same constant and so change together; the largest
  // double stands for no upper limit.
  const Shape& clip_length = s.add(
      number(fmt::format("a length of {} seconds or more", engine::min_clip_length),
             engine::Range::closed(engine::min_clip_length, std::numeric_limits<double>::max())));
  // A clip of a controller with a model may leave its length to the model's animation; the
  // reader asks for a length where there is none.
  const Shape& clip = s.add(
      record({required("name", name), optional("length", clip_length), optional("animation", name),
              optional("keys", s.add(list(key, "a list of pose keys")))},
             "a clip: an object with a \"name\""));
  // 31 is the last of the 32 layers a controller may have, counting from 0.
  const Shape& layer = s.add(integer("a layer from 0 to 31", engine::Range::closed(0, 31)));
  const Shape& state = s.add(record({required("name", name), required("clip", name),
                                     optional("loop", flag), optional("layer", layer)},
                                    "a state: an object with a \"name\" and a \"clip\""));
  const Shape& event = s.add(record({required("state", name), required("time", normalized_time),
                                     optional("bindings", *f.bindings)},
                                    "an event: an object with a \"state\" and a \"time\""));
  const Shape& layers =
      s.add(integer("a number of layers from 1 to 32", engine::Range::closed(1, 32)));
  const Shape& controller =
      s.add(named(record({optional("model", s.add(text("the path of a glTF model file", true))),
                          required("clips", s.add(list(clip, "a list of clips"))),
                          required("states", s.add(list(state, "a list of states"))),
                          optional("rest", names), optional("layers", layers),
                          optional("events", s.add(list(event, "a list of events")))},
                         "a controller: an object with \"clips\" and \"states\""),
                  "controller"));
  // Unlike a clip's length, this one is required below: a sound has no other field to take it
  // from.
  const Shape& sound_length = s.add(
      number(fmt::format("a length of {} seconds or more", engine::min_sound_length),
             engine::Range::closed(engine::min_sound_length, std::numeric_limits<double>::max())));
  const Shape& sound = s.add(named(
      record({required("length", sound_length)}, "a sound: an object with a \"length\""), "sound"));
  return s.add(record(
      {optional("controllers", s.add(map_of(controller, "an object of controllers by name"))),
       optional("sounds", s.add(map_of(sound, "an object of sounds by name")))},
      "an object"));
}

// A component: its type, and the settings that type declares in the registry.
const Shape& add_component(SceneFormat& f, const engine::Registry& registry, bool defaults) {
  Shapes& s = f.shapes;
  Shape type = text("a component type");
  type.unknown_name = "unknown component type \"{}\"";
  Shape component = record({}, "an object with a \"type\"");
  // The value of "type" picks the variant that describes "settings": a component of type Button is
  // held to the settings listed for Button.
  component.tag = "type";
  component.tagged = "settings";
  for (const auto& info : registry.types()) {
    type.names.push_back(info->name);
    // Created only when defaults are wanted, one per type, and destroyed at the end of its turn,
    // so its values must be turned into JSON before then.
    std::unique_ptr<engine::Component> fresh = defaults ? info->create() : nullptr;
    Shape settings = record({}, "an object of " + info->name + " settings");
    settings.name = "settings." + info->name;
    settings.unknown_key = info->name + " has no setting \"{}\"";
    // What a running scene lets tools read besides the settings, and what the values mean.
    std::string readable;
    // Settings that a file may not set are gathered into one text of the form "a (type: doc), b
    // (type)"; the second loop takes the rest.
    for (const engine::SettingInfo& setting : info->settings) {
      if (setting.authored) continue;
      readable += (readable.empty() ? "" : ", ") + setting.name + " (" + setting.type_name() +
                  (setting.doc.empty() ? "" : ": " + setting.doc) + ")";
    }
    if (!readable.empty()) settings.description = "readable while the scene runs: " + readable;
    for (const engine::SettingInfo& setting : info->settings) {
      if (!setting.authored) continue;
      std::optional<Json> default_value;
      // Without a fresh component, or a way to read the value, the setting stays without a
      // default.
      if (fresh && setting.value) default_value = json_of(setting.value(*fresh));
      settings.fields.push_back(
          optional(setting.name, setting_shape(setting, f, std::move(default_value))));
    }
    // Filed under the same name that went into type.names, so an accepted type has a variant to
    // match.
    component.variants.push_back(Field{info->name, &s.add(std::move(settings))});
  }
  // As a plain field, settings may hold any keys; the narrowing to known ones is left to the
  // variants.
  const Shape& any_settings = s.add(map_of(s.add(Shape{}), "an object of settings"));
  component.fields = {required("type", s.add(std::move(type))),
                      optional("enabled", s.add(shape(K::boolean, "true or false"))),
                      optional("settings", any_settings)};
  return s.add(named(std::move(component), "component"));
}

// An object of the tree: its name, active flag, local transform, components and children.
const Shape& add_object(SceneFormat& f, const Shape& component) {
  Shapes& s = f.shapes;
  Shape name = text("a name: not empty, without / or #, not starting with template:");
  // The same rule is given twice, as an expression and as a function: "Play" passes, "a/b" and
  // "template:Boom" do not. A change to one needs the same change to the other.
  name.pattern = "^(?!template:)[^/#]+$";
  name.matches = [](std::string_view n) {
    return !n.empty() && !n.starts_with("template:") && n.find_first_of("/#") == n.npos;
  };
  Shape rotation = floats(4, "a non-zero quaternion [x, y, z, w]");
  // Four zeros describe no rotation and cannot be normalized.
  rotation.not_all_zero = true;
  Shape object = named(record({}, "an object with a \"name\""), "object");
  // Both keys give the object's orientation, so a file may use one of them but not both.
  object.exclusive = {"rotation", "euler"};
  // An object's children are objects, so the shape must have its address before its fields can be
  // written. It is added empty, the list of children points back at it, and the fields are filled
  // in through the reference.
  Shape& self = s.add(std::move(object));
  const Shape& children = s.add(list(self, "a list of objects"));
  self.fields = {required("name", s.add(std::move(name))),
                 optional("active", s.add(shape(K::boolean, "true or false"))),
                 optional("position", s.add(floats(3, "[x, y, z]"))),
                 optional("rotation", s.add(std::move(rotation))),
                 optional("euler", s.add(floats(3, "[x, y, z] in degrees"))),
                 optional("scale", s.add(floats(3, "[x, y, z]"))),
                 optional("components", s.add(list(component, "a list of components"))),
                 optional("children", children)};
  return self;
}

std::unique_ptr<SceneFormat> make_format(const engine::Registry& registry, bool defaults) {
  auto f = std::make_unique<SceneFormat>();
  Shapes& s = f->shapes;
  // Both path shapes come first: bindings dereference them, and setting shapes are handed the
  // whole format and may use them too, as look-at sources do with object_path.
  f->object_path = &s.add(
      named(text("an object path (from the scene root, or template:Name/child)"), "objectPath"));
  Shape component_path = text("a component reference: path#Type or path#Type[n]");
  component_path.pattern = component_ref_pattern;
  component_path.matches = is_component_ref;
  f->component_path = &s.add(named(std::move(component_path), "componentPath"));
  add_bindings(*f);
  const Shape& assets = add_assets(*f);
  const Shape& object = add_object(*f, add_component(*f, registry, defaults));
  const Shape& objects = s.add(list(object, "a list of objects"));
  const Shape& any_text = s.add(text("a text"));
  // No key is required, so an empty object meets this shape; templates and objects share one list
  // shape.
  f->file = &s.add(record(
      {optional("$schema", any_text), optional("description", any_text), optional("assets", assets),
       optional("templates", objects), optional("objects", objects)},
      "a JSON object"));
  return f;
}

}  // namespace

const SceneFormat& scene_format(const engine::Registry& registry) {
  // Made once per set of registrations: types and parsers are registered at start-up.
  static struct {
    const engine::Registry* registry = nullptr;
    std::size_t types = 0;
    int parsers = -1;
    std::unique_ptr<SceneFormat> format;
  } made;
  // A difference in registry, number of types or parser generation calls for a rebuild. That
  // destroys the former format, so a reference returned earlier must not be used after new
  // registrations.
  if (!made.format || made.registry != &registry || made.types != registry.types().size() ||
      made.parsers != setting_parser_generation()) {
    made.format = make_format(registry, false);
    made.registry = &registry;
    made.types = registry.types().size();
    made.parsers = setting_parser_generation();
  }
  return *made.format;
}

std::unique_ptr<SceneFormat> scene_format_with_defaults(const engine::Registry& registry) {
  // Built anew on each call and owned by the caller; reading the defaults means creating a
  // component of every registered type.
  return make_format(registry, true);
}

const Shape& build_list_format() {
  // The lambda runs once, on the first call. Its Shapes are static too, because the returned
  // pointer leads into them and they must outlive the lambda.
  static const Shape* format = [] {
    static Shapes s;
    const Shape& text_shape = s.add(text("a non-empty text", true));
    const Shape& scene = s.add(record({required("name", text_shape), required("file", text_shape)},
                                      "an object with a \"name\" and a \"file\""));
    return &s.add(record({required("scenes", s.add(list(scene, "a list of scenes")))},
                         "an object with a \"scenes\" list"));
  }();
  return *format;
}

}  // namespace loader
