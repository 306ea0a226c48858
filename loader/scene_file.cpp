#include "loader/scene_file.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/button.hpp"
#include "loader/format/component_ref.hpp"
#include "loader/format/press_cycles.hpp"
#include "loader/format/scene_format.hpp"
#include "loader/format/setting_parsers.hpp"
#include "loader/format/shape_check.hpp"
#include "loader/format/value_shape.hpp"
#include "loader/json/json_document.hpp"
#include "loader/json/json_values.hpp"
#include "loader/readers/content_path.hpp"
#include "loader/readers/text_file.hpp"

namespace loader {

namespace {

// Where an object or a component of the file sits: a node for each, pointing at the node above,
// written out as "objects[3].children[0].components[1]" only when a message names it.
struct PlaceNode {
  enum class List : std::uint8_t { templates, objects, children, components };
  static constexpr std::uint32_t none = ~std::uint32_t{0};
  std::uint32_t up;
  std::uint32_t index;
  List list;  // the list the object or component sits in
};

// The objects the file built, by parent and name, so that a reference costs a look-up per
// level of its path and no path is ever written out. Names are views of the document's
// texts, which outlive the load. Open addressing in one array: a file of 200,000 objects
// makes no allocation per object here.
class ObjectIndex {
 public:
  // The slot for `name` under `parent`, to be filled at once; null when a sibling already
  // holds the name.
  engine::SceneObject** claim(const void* parent, std::string_view name) {
    if ((count_ + 1) * 2 > slots_.size()) grow();
    Slot& s = probe(parent, name);
    if (s.object) return nullptr;
    s = Slot{parent, name, nullptr};
    ++count_;
    return &s.object;
  }

  engine::SceneObject* find(const void* parent, std::string_view name) const {
    if (slots_.empty()) return nullptr;
    return const_cast<ObjectIndex*>(this)->probe(parent, name).object;
  }

 private:
  struct Slot {
    const void* parent = nullptr;
    std::string_view name;
    engine::SceneObject* object = nullptr;
  };

  static std::size_t hash(const void* parent, std::string_view name) {
    const std::size_t h = std::hash<std::string_view>{}(name);
    return h ^ (std::hash<const void*>{}(parent) + 0x9e3779b9u + (h << 6) + (h >> 2));
  }

  Slot& probe(const void* parent, std::string_view name) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash(parent, name) & mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (!s.object || (s.parent == parent && s.name == name)) return s;
    }
  }

  void grow() {
    std::vector<Slot> old(std::max<std::size_t>(64, slots_.size() * 2));
    old.swap(slots_);
    for (const Slot& s : old)
      if (s.object) probe(s.parent, s.name) = s;
  }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

// The members of an object or component that the builder reads, found in one pass over its
// keys.
struct Members {
  const Json* name = nullptr;
  const Json* active = nullptr;
  const Json* position = nullptr;
  const Json* rotation = nullptr;
  const Json* euler = nullptr;
  const Json* scale = nullptr;
  const Json* components = nullptr;
  const Json* children = nullptr;
  const Json* type = nullptr;
  const Json* enabled = nullptr;
  const Json* settings = nullptr;

  explicit Members(const Json& o) {
    if (!o.is_object()) return;
    for (const auto& [key, value] : o.get_ref<const Json::object_t&>()) {
      const Json* v = &value;
      if (key == "name")
        name = v;
      else if (key == "active")
        active = v;
      else if (key == "position")
        position = v;
      else if (key == "rotation")
        rotation = v;
      else if (key == "euler")
        euler = v;
      else if (key == "scale")
        scale = v;
      else if (key == "components")
        components = v;
      else if (key == "children")
        children = v;
      else if (key == "type")
        type = v;
      else if (key == "enabled")
        enabled = v;
      else if (key == "settings")
        settings = v;
    }
  }

  static std::string_view text(const Json* v) {
    return v && v->is_string() ? std::string_view(v->get_ref<const std::string&>())
                               : std::string_view();
  }
  static const Json& list(const Json* v) {
    static const Json empty = Json::array();
    return v && v->is_array() ? *v : empty;
  }
};

class Loader final : public ParseContext {
 public:
  Loader(std::string file, engine::Scene& scene, std::filesystem::path content_folder,
         const LoadChecks& checks)
      : file_(std::move(file)),
        scene_(scene),
        content_folder_(std::move(content_folder)),
        checks_(checks) {}

  engine::Errors run(std::string_view text) {
    {
      const JsonArena::Allocating from_the_arena(arena_);
      if (auto parsed = parse_json_text(text, file_, doc_); !parsed) return parsed.errors();
    }
    const Json& doc = doc_.value();
    // The document is checked against the format whole, and what is built has the form the
    // format gives it: what is left to check while building is what names something. Each
    // root is built as soon as it is checked, while its share of the document is in the cache,
    // as long as no fault has been found; a file with one is refused whole, by the faults
    // the check found, and the staging scene is thrown away.
    const Shape& file_format = *scene_format(engine::Registry::shared()).file;
    const Field* roots = file_format.field("objects");
    const bool streamed = roots && templates_come_first(doc);
    engine::Errors format_errors;
    const CheckedItems build_checked{
        roots ? roots->shape : nullptr, [&](std::string_view key, std::size_t i, const Json& item) {
          if (!format_errors.empty()) return;
          if (key == "templates")
            build_item(item, i, nullptr, true, List::templates, PlaceNode::none);
          else if (key == "objects")
            build_item(item, i, nullptr, false, List::objects, PlaceNode::none);
        }};
    if (!check_value(file_format, doc, file_, format_errors, streamed ? &build_checked : nullptr))
      return format_errors;
    if (!streamed) {
      build_list(list_at(doc, "templates"), nullptr, true, List::templates, PlaceNode::none);
      build_list(list_at(doc, "objects"), nullptr, false, List::objects, PlaceNode::none);
    }
    if (!errors_.empty()) return std::move(errors_);
    for (const Pending& p : pending_) apply_settings(p);
    if (errors_.empty()) {
      std::vector<std::pair<engine::Button*, std::string>> buttons;
      for (const Pending& p : pending_)
        if (p.button) buttons.emplace_back(p.button, settings_place(p));
      engine::Errors cycles = find_press_cycles(buttons, file_);
      errors_.insert(errors_.end(), cycles.begin(), cycles.end());
    }
    return std::move(errors_);
  }

  engine::Result<engine::SceneObject*> object(std::string_view path) override {
    if (engine::SceneObject* o = indexed(path); o && !o->is_destroyed()) return o;
    engine::SceneObject* found = nullptr;
    constexpr std::string_view prefix = "template:";
    if (path.starts_with(prefix)) {
      std::string_view rest = path.substr(prefix.size());
      const std::size_t slash = rest.find('/');
      found = scene_.find_template(rest.substr(0, slash));
      if (found && slash != std::string_view::npos) found = found->find(rest.substr(slash + 1));
    } else if (!path.empty()) {
      found = scene_.find(path);
    }
    if (!found) return engine::fail(fmt::format("no object at \"{}\"", path));
    return found;
  }

  engine::Result<engine::Component*> component(std::string_view ref) override {
    return find_component(ref, [this](std::string_view path) { return object(path); });
  }

  const Json* asset(std::string_view group, std::string_view name) override {
    const Json& doc = doc_.value();
    if (!doc.contains("assets")) return nullptr;
    const Json& assets = doc["assets"];
    const std::string g(group);
    const std::string n(name);
    if (!assets.is_object() || !assets.contains(g) || !assets[g].is_object() ||
        !assets[g].contains(n))
      return nullptr;
    return &assets[g][n];
  }

  std::optional<engine::SettingValue>& made_from(const Json& asset) override {
    return made_[&asset];
  }

  engine::Log& log() override { return scene_.world().log(); }

  engine::Result<void> check_sound(std::string_view name, double length) override {
    if (!checks_.sound) return {};
    return checks_.sound(name, length);
  }

  void call_parsed(std::size_t index, const engine::Component& target,
                   const engine::OperationInfo& op, const engine::Argument& argument) override {
    const std::string what = fmt::format("binding {}: {}.{}", index, target.type_name(), op.name);
    if (op.meaning == engine::ArgMeaning::scene && checks_.scenes) {
      const std::vector<std::string>& scenes = *checks_.scenes;
      if (const auto* name = std::get_if<std::string>(&argument)) {
        if (std::find(scenes.begin(), scenes.end(), *name) == scenes.end())
          error(setting_place(), fmt::format("{} names the scene \"{}\", which the build list "
                                             "does not have",
                                             what, *name));
      } else if (const auto* index_arg = std::get_if<int>(&argument)) {
        if (*index_arg < 0 || static_cast<std::size_t>(*index_arg) >= scenes.size())
          error(setting_place(),
                fmt::format("{} names the build index {}; the build list has {}", what, *index_arg,
                            scenes.size() == 1 ? std::string("scene 0 only")
                                               : fmt::format("scenes 0 to {}", scenes.size() - 1)));
      }
    }
    if (op.leaves_app && checks_.warnings && !setting_of_button_) {
      engine::Error w{
          file_, setting_place(),
          fmt::format("{} leaves the app, but it is bound here to something other than a "
                      "button's press: it runs without the visitor asking",
                      what)};
      w.warning = true;
      checks_.warnings->push_back(std::move(w));
    }
  }

  std::filesystem::path asset_file(std::string_view path) override {
    return content_folder_ / std::filesystem::path(path);
  }

  engine::Result<std::filesystem::path> content_file(std::string_view path) override {
    return file_inside(content_folder_, path, asset_path_rule);
  }

 private:
  using List = PlaceNode::List;

  // A component whose settings are read once every object exists; what the reading asks of
  // the component is taken while it is new and in the cache.
  struct Pending {
    const Json* settings;
    engine::Component* component;
    const engine::TypeInfo* info;
    engine::Button* button;  // the component, when it is one
    std::uint32_t place;     // the component's
  };

  void error(std::string place, std::string message) {
    errors_.push_back(engine::Error{file_, std::move(place), std::move(message)});
  }

  std::uint32_t add_place(List list, std::uint32_t up, std::size_t index) {
    places_.push_back(PlaceNode{up, static_cast<std::uint32_t>(index), list});
    return static_cast<std::uint32_t>(places_.size() - 1);
  }

  std::string place_text(std::uint32_t node) const {
    const PlaceNode& n = places_[node];
    static constexpr const char* lists[] = {"templates", "objects", "children", "components"};
    const char* list = lists[static_cast<std::size_t>(n.list)];
    return n.up == PlaceNode::none ? fmt::format("{}[{}]", list, n.index)
                                   : fmt::format("{}.{}[{}]", place_text(n.up), list, n.index);
  }

  std::string settings_place(const Pending& p) const { return place_text(p.place) + ".settings"; }

  // The place of the setting being read, for what call_parsed reports.
  std::string setting_place() const {
    return settings_place(*reading_) + "." + std::string(reading_key_);
  }

  // The object under `path`, found level by level in the index; null when any level is not
  // there (an object a component made while its settings were read, say).
  engine::SceneObject* indexed(std::string_view path) const {
    const void* parent = nullptr;
    constexpr std::string_view prefix = "template:";
    if (path.starts_with(prefix)) {
      path.remove_prefix(prefix.size());
      parent = &template_roots_;
    }
    for (;;) {
      const std::size_t slash = path.find('/');
      engine::SceneObject* o = index_.find(parent, path.substr(0, slash));
      if (!o || slash == std::string_view::npos) return o;
      parent = o;
      path.remove_prefix(slash + 1);
    }
  }

  // Templates are made before the scene's objects, as a file that names them first would
  // have them; a file that gives its objects first is built after its check.
  static bool templates_come_first(const Json& doc) {
    if (!doc.is_object()) return true;
    bool objects_seen = false;
    for (const auto& [key, value] : doc.get_ref<const Json::object_t&>()) {
      if (key == "objects") objects_seen = true;
      if (key == "templates") return !objects_seen;
    }
    return true;
  }

  void build_list(const Json& list, engine::SceneObject* parent, bool templates, List in,
                  std::uint32_t up) {
    for (std::size_t i = 0; i < list.size(); ++i) build_item(list[i], i, parent, templates, in, up);
  }

  // Item `i` of a list of objects under `parent` (none for roots).
  void build_item(const Json& o, std::size_t i, engine::SceneObject* parent, bool templates,
                  List in, std::uint32_t up) {
    const void* key = parent      ? static_cast<const void*>(parent)
                      : templates ? &template_roots_
                                  : nullptr;
    const Members m(o);
    const std::string_view name = Members::text(m.name);
    const std::uint32_t here = add_place(in, up, i);
    engine::SceneObject** slot = index_.claim(key, name);
    if (!slot) {
      error(
          place_text(here),
          fmt::format("the name \"{}\" is already used by a sibling; paths must be unique", name));
      return;
    }
    engine::SceneObject& obj = templates && !parent
                                   ? scene_.create_template(std::string(name))
                                   : scene_.create_object(std::string(name), parent);
    *slot = &obj;
    build_object(m, obj, templates, here);
  }

  void build_object(const Members& m, engine::SceneObject& obj, bool templates,
                    std::uint32_t here) {
    if (m.active) obj.set_active(!m.active->is_boolean() || m.active->get<bool>());
    engine::Transform& t = obj.transform();
    engine::Vec3 v{0.0f};
    engine::Quat q = engine::identity_rotation();
    if (m.position && read_vec3(*m.position, v)) t.set_local_position(v);
    if (m.rotation && read_rotation(*m.rotation, q)) t.set_local_rotation(q);
    if (m.euler && read_vec3(*m.euler, v)) t.set_local_rotation(engine::Quat(glm::radians(v)));
    if (m.scale && read_vec3(*m.scale, v)) t.set_local_scale(v);
    build_components(Members::list(m.components), obj, here);
    build_list(Members::list(m.children), &obj, templates, List::children, here);
  }

  void build_components(const Json& list, engine::SceneObject& obj, std::uint32_t object_place) {
    // The components made here that need others beside them, with their places.
    std::vector<std::pair<engine::Component*, std::uint32_t>> needy;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const Members c(list[i]);
      const engine::TypeInfo* info = engine::Registry::shared().find(Members::text(c.type));
      if (!info) continue;  // the format knows every registered type
      engine::Component& comp = obj.attach(info->create());
      std::uint32_t here = PlaceNode::none;
      auto place = [&] {
        if (here == PlaceNode::none) here = add_place(List::components, object_place, i);
        return here;
      };
      if (!info->required.empty()) needy.emplace_back(&comp, place());
      if (c.enabled) comp.set_enabled(!c.enabled->is_boolean() || c.enabled->get<bool>());
      if (c.settings)
        pending_.push_back(Pending{c.settings, &comp, engine::Registry::shared().find(comp),
                                   dynamic_cast<engine::Button*>(&comp), place()});
    }
    for (const auto& [comp, here] : needy) {
      const engine::TypeInfo* info = engine::Registry::shared().find(*comp);
      for (std::type_index needed : info->required) {
        const engine::TypeInfo* need = engine::Registry::shared().find(needed);
        bool present = false;
        for (std::size_t k = 0; k < obj.component_count() && need; ++k)
          present |= need->is_instance(obj.component(k));
        if (!present)
          error(place_text(here), fmt::format("{} needs a {} on the same object", info->name,
                                              need ? need->name : std::string("component")));
      }
    }
  }

  void apply_settings(const Pending& p) {
    const engine::TypeInfo* info = p.info;
    setting_of_button_ = p.button != nullptr;
    reading_ = &p;
    static const Json::object_t none;
    const Json::object_t& settings =
        p.settings->is_object() ? p.settings->get_ref<const Json::object_t&>() : none;
    for (const auto& [key, value] : settings) {
      reading_key_ = key;
      const engine::SettingInfo* s = info->setting(key);
      if (!s || !s->authored) continue;  // the format refused it already
      auto parsed = parse_setting(*s, value, *this);
      if (!parsed) {
        error(setting_place(), parsed.error().message);
        continue;
      }
      if (auto assigned = s->assign(*p.component, *parsed); !assigned)
        error(setting_place(), assigned.error().message);
    }
    p.component->settings_edited();
  }

  std::string file_;
  engine::Scene& scene_;
  std::filesystem::path content_folder_;
  const LoadChecks& checks_;
  // The setting being read, for what call_parsed reports.
  const Pending* reading_ = nullptr;
  std::string_view reading_key_;
  bool setting_of_button_ = false;
  // The document's values come from the arena, which goes after them (members are destroyed
  // last first), all at once.
  JsonArena arena_;
  ArenaDocument doc_{arena_};
  engine::Errors errors_;
  std::vector<Pending> pending_;
  std::vector<PlaceNode> places_;
  ObjectIndex index_;
  // The parent under which the index keeps the templates (roots of the scene have none).
  const char template_roots_ = 0;
  std::unordered_map<const Json*, std::optional<engine::SettingValue>> made_;
};

}  // namespace

engine::Result<void> load_scene_text(std::string_view text, const std::string& file,
                                     engine::Scene& scene,
                                     const std::filesystem::path& content_folder,
                                     const LoadChecks& checks) {
  if (text.size() > max_scene_file_bytes) {
    return engine::fail(fmt::format("the file is {} bytes; scene files may hold at most {}",
                                    text.size(), max_scene_file_bytes),
                        "", file);
  }
  const std::size_t warnings_before = checks.warnings ? checks.warnings->size() : 0;
  engine::Errors errors = Loader(file, scene, content_folder, checks).run(text);
  locate_errors(text, errors);
  if (checks.warnings) {
    engine::Errors fresh(checks.warnings->begin() + static_cast<std::ptrdiff_t>(warnings_before),
                         checks.warnings->end());
    locate_errors(text, fresh);
    checks.warnings->resize(warnings_before);
    checks.warnings->insert(checks.warnings->end(), fresh.begin(), fresh.end());
  }
  return engine::result_of(std::move(errors));
}

engine::Result<void> load_scene_file(const std::filesystem::path& path, engine::Scene& scene,
                                     const std::filesystem::path& content_folder,
                                     const LoadChecks& checks) {
  const std::string file = path.generic_string();
  auto text = read_text_file(path, max_scene_file_bytes, "scene files");
  if (!text) return engine::fail(text.error().message, "", file);
  const std::filesystem::path folder =
      content_folder.empty() ? path.parent_path().parent_path() : content_folder;
  return load_scene_text(*text, file, scene, folder, checks);
}

}  // namespace loader
