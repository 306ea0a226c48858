/*
 * Builds a scene from JSON text in stages: parse, check against the format, create objects and
 * attach components, then apply settings. Settings wait in a list until the whole object tree
 * stands, because they may name objects or components that come later in the file. Errors are
 * collected within a stage, and a stage that leaves any ends the load. Afterwards the errors and
 * warnings are given line numbers from the same text. A refused load can leave objects in the
 * scene, as nothing here removes them.
 */
#include "content/scene_file.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <set>
#include <unordered_map>

#include "content/component_ref.hpp"
#include "content/json_document.hpp"
#include "content/json_values.hpp"
#include "content/press_cycles.hpp"
#include "content/scene_format.hpp"
#include "content/setting_parsers.hpp"
#include "content/shape_check.hpp"
#include "content/text_file.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/button.hpp"

namespace content {

namespace {

// Looks paths up by string_view without making a string.
struct PathHash {
  using is_transparent = void;
  // Strings and string_views both come through here, so a key and a view of the same characters
  // hash alike; the map's std::equal_to<> compares them without a copy.
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Serves one load: run() moves the error list out and leaves the document and look-up tables
// filled, so a second file needs a new Loader. It is also the ParseContext that setting parsers
// call back into for objects, components and assets.
class Loader final : public ParseContext {
 public:
  Loader(std::string file, engine::Scene& scene, std::filesystem::path content_folder,
         const LoadChecks& checks)
      : file_(std::move(file)),
        scene_(scene),
        content_folder_(std::move(content_folder)),
        checks_(checks) {}

  LoadErrors run(std::string_view text) {
    {
      // The inner block ends this guard right after parsing, so it does not cover the building of
      // the scene.
      const JsonArena::Allocating from_the_arena(arena_);
      if (!parse_json_text(text, file_, doc_, errors_)) return std::move(errors_);
    }
    // The whole document is checked against the format first: what is built next has the
    // form the format gives it, and what is left to check is what names something.
    if (!check_value(*scene_format(engine::Registry::shared()).file, doc_, file_, errors_))
      return std::move(errors_);
    build_list(list_at(doc_, "templates"), nullptr, true, "templates");
    build_list(list_at(doc_, "objects"), nullptr, false, "objects");
    // Stops before settings are read: an object left out for a repeated name would otherwise bring
    // further errors from each reference to it.
    if (!errors_.empty()) return std::move(errors_);
    for (const Pending& p : pending_) apply_settings(p);
    // Cycles are looked for only when every setting was accepted, since a button with a refused
    // setting may lack some of its bindings.
    if (errors_.empty()) {
      std::vector<std::pair<engine::Button*, std::string>> buttons;
      for (const Pending& p : pending_)
        if (auto* b = dynamic_cast<engine::Button*>(p.component)) buttons.emplace_back(b, p.place);
      LoadErrors cycles = find_press_cycles(buttons, file_);
      errors_.insert(errors_.end(), cycles.begin(), cycles.end());
    }
    return std::move(errors_);
  }

  engine::SceneObject* object(std::string_view path, std::string& why) override {
    // Every object the file built, by its path: a reference costs one look-up, not a walk of
    // the roots and of each level's children.
    if (const auto it = by_path_.find(path); it != by_path_.end() && !it->second->is_destroyed())
      return it->second;
    engine::SceneObject* found = nullptr;
    constexpr std::string_view prefix = "template:";
    if (path.starts_with(prefix)) {
      // For "template:Lamp/Bulb" the rest is "Lamp/Bulb": the template Lamp is found first, then
      // Bulb below it. With no slash, substr takes the whole rest as the template's name.
      std::string_view rest = path.substr(prefix.size());
      const std::size_t slash = rest.find('/');
      found = scene_.find_template(rest.substr(0, slash));
      if (found && slash != std::string_view::npos) found = found->find(rest.substr(slash + 1));
    } else if (!path.empty()) {
      found = scene_.find(path);
    }
    if (!found) why = fmt::format("no object at \"{}\"", path);
    return found;
  }

  engine::Component* component(std::string_view ref, std::string& why) override {
    return find_component(
        ref, [this](std::string_view path, std::string& reason) { return object(path, reason); },
        why);
  }

  // The pointer leads into doc_, so it holds only while the Loader lives and the document is
  // unchanged. Each key is tested before it is indexed, because operator[] on a document that is
  // not const would add a missing one.
  const Json* asset(std::string_view group, std::string_view name) override {
    if (!doc_.contains("assets")) return nullptr;
    const Json& assets = doc_["assets"];
    const std::string g(group);
    const std::string n(name);
    if (!assets.is_object() || !assets.contains(g) || !assets[g].is_object() ||
        !assets[g].contains(n))
      return nullptr;
    return &assets[g][n];
  }

  // Gives the slot for what was made from an asset, empty at the first request. The key is the
  // asset's address in doc_, so two settings share a slot when they name the same asset.
  // References to slots stay valid as the map grows.
  std::optional<engine::SettingValue>& made_from(const Json& asset) override {
    return made_[&asset];
  }

  engine::Log& log() override { return scene_.world().log(); }

  void call_parsed(std::size_t index, const engine::Component& target,
                   const engine::OperationInfo& op, const engine::Argument& argument) override {
    const std::string what = fmt::format("binding {}: {}.{}", index, target.type_name(), op.name);
    // Runs only if the caller passed a list of scenes. The argument may be a name or a build
    // index; with three scenes, 0 to 2 pass and 3 is an error.
    if (op.meaning == engine::ArgMeaning::scene && checks_.scenes) {
      const std::vector<std::string>& scenes = *checks_.scenes;
      if (const auto* name = std::get_if<std::string>(&argument)) {
        if (std::find(scenes.begin(), scenes.end(), *name) == scenes.end())
          error(setting_place_, fmt::format("{} names the scene \"{}\", which the build list "
                                            "does not have",
                                            what, *name));
      } else if (const auto* index_arg = std::get_if<int>(&argument)) {
        if (*index_arg < 0 || static_cast<std::size_t>(*index_arg) >= scenes.size())
          error(setting_place_, fmt::format("{} names the build index {}; the build list has "
                                            "scenes 0 to {}",
                                            what, *index_arg, scenes.size() - 1));
      }
    }
    // Goes to the caller's warnings and not to errors_, so it does not refuse the file.
    if (op.leaves_app && checks_.warnings && !setting_of_button_) {
      LoadError w{file_, setting_place_,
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

 private:
  // `settings` points into doc_, which must not change until apply_settings has run for the entry.
  struct Pending {
    const Json* settings;
    engine::Component* component;
    std::string place;
  };

  void error(std::string place, std::string message) {
    errors_.push_back(LoadError{file_, std::move(place), std::move(message)});
  }

  void build_list(const Json& list, engine::SceneObject* parent, bool templates,
                  const std::string& place, const std::string& path = {}) {
    // Names need to differ only within one list, so two parents may each have a child "Bulb". A
    // repeated name is skipped together with its components and children.
    std::set<std::string> names;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string here = fmt::format("{}[{}]", place, i);
      const std::string name = text_at(list[i], "name");
      if (!names.insert(name).second) {
        error(here,
              fmt::format("the name \"{}\" is already used by a sibling; paths must be unique",
                          name));
        continue;
      }
      build_object(list[i], parent, templates, here, path);
    }
  }

  // `parent_path` is the path a reference names the parent by, or empty for none (a root, or
  // under a name with a slash, which no path can name).
  void build_object(const Json& o, engine::SceneObject* parent, bool templates,
                    const std::string& here, const std::string& parent_path) {
    const std::string name = text_at(o, "name");
    // Only the root of a template is made as a template; its descendants are ordinary objects
    // created under it.
    engine::SceneObject& obj =
        templates && !parent ? scene_.create_template(name) : scene_.create_object(name, parent);
    std::string path;
    // A root outside the templates whose name reads like a template's is not one.
    const bool looks_like_template = !templates && !parent && name.starts_with("template:");
    if (name.find('/') == std::string::npos && (!parent || !parent_path.empty()) &&
        !looks_like_template) {
      // A template root "Lamp" is filed as "template:Lamp" and its child as "template:Lamp/Bulb";
      // a plain root is filed under its name alone. If the name holds a slash the path stays
      // empty, and being passed down it keeps all descendants out of the table too.
      path = parent ? parent_path + "/" + name : (templates ? "template:" : "") + name;
      by_path_.emplace(path, &obj);
    }
    if (o.contains("active")) obj.set_active(flag_at(o, "active", true));
    engine::Transform& t = obj.transform();
    engine::Vec3 v{0.0f};
    engine::Quat q = engine::identity_rotation();
    if (o.contains("position") && read_vec3(o["position"], v)) t.set_local_position(v);
    if (o.contains("rotation") && read_rotation(o["rotation"], q)) t.set_local_rotation(q);
    // Angles are in degrees in the file and glm wants radians, so 90 becomes about 1.571. This
    // comes after "rotation" and would replace it if both were present.
    if (o.contains("euler") && read_vec3(o["euler"], v))
      t.set_local_rotation(engine::Quat(glm::radians(v)));
    if (o.contains("scale") && read_vec3(o["scale"], v)) t.set_local_scale(v);
    build_components(list_at(o, "components"), obj, here + ".components");
    build_list(list_at(o, "children"), &obj, templates, here + ".children", path);
  }

  // Works in two passes. All components are attached first and only then are their requirements
  // checked, so a component may stand in the list before the one it needs.
  void build_components(const Json& list, engine::SceneObject& obj, const std::string& place) {
    std::vector<std::pair<engine::Component*, std::string>> made;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string here = fmt::format("{}[{}]", place, i);
      const Json& c = list[i];
      const engine::TypeInfo* info = engine::Registry::shared().find(text_at(c, "type"));
      if (!info) continue;  // the format knows every registered type
      engine::Component& comp = obj.attach(info->create());
      made.emplace_back(&comp, here);
      if (c.contains("enabled")) comp.set_enabled(flag_at(c, "enabled", true));
      if (c.contains("settings"))
        pending_.push_back(Pending{&c["settings"], &comp, here + ".settings"});
    }
    for (const auto& [comp, here] : made) {
      const engine::TypeInfo* info = engine::Registry::shared().find(*comp);
      for (std::type_index needed : info->required) {
        const engine::TypeInfo* need = engine::Registry::shared().find(needed);
        bool present = false;
        // An unregistered requirement leaves `need` null, which skips the search and reports the
        // missing part simply as "component".
        for (std::size_t k = 0; k < obj.component_count() && need; ++k)
          present |= need->is_instance(obj.component(k));
        if (!present)
          error(here, fmt::format("{} needs a {} on the same object", info->name,
                                  need ? need->name : std::string("component")));
      }
    }
  }

  // A refused setting does not stop the others, so one load reports them all. settings_edited() is
  // called once at the end, when the component has every value that was accepted.
  void apply_settings(const Pending& p) {
    const engine::TypeInfo* info = engine::Registry::shared().find(*p.component);
    setting_of_button_ = dynamic_cast<const engine::Button*>(p.component) != nullptr;
    for (const auto& [key, value] : p.settings->items()) {
      // Has to be set before parse_setting, during which call_parsed may need the place for its
      // messages.
      setting_place_ = p.place + "." + key;
      const engine::SettingInfo* s = info->setting(key);
      if (!s || !s->authored) continue;  // the format refused it already
      engine::SettingValue parsed;
      std::string why;
      // Assignment is tried only if parsing succeeded, and either of them gives its reason in
      // `why`.
      if (!parse_setting(*s, value, *this, parsed, why) || !s->assign(*p.component, parsed, why))
        error(p.place + "." + key, why);
    }
    p.component->settings_edited();
  }

  std::string file_;
  engine::Scene& scene_;
  std::filesystem::path content_folder_;
  // Held by reference, so the caller's LoadChecks must outlive the Loader.
  const LoadChecks& checks_;
  // The setting being read, for what call_parsed reports.
  std::string setting_place_;
  bool setting_of_button_ = false;
  // The document's values come from the arena, which goes after them (members are destroyed
  // last first), all at once.
  JsonArena arena_;
  Json doc_;
  LoadErrors errors_;
  std::vector<Pending> pending_;
  std::unordered_map<std::string, engine::SceneObject*, PathHash, std::equal_to<>> by_path_;
  std::unordered_map<const Json*, std::optional<engine::SettingValue>> made_;
};

}  // namespace

LoadErrors load_scene_text(std::string_view text, const std::string& file, engine::Scene& scene,
                           const std::filesystem::path& content_folder, const LoadChecks& checks) {
  // Checked here as well as when a file is read, because this function can be given text directly.
  // A text of exactly the limit is accepted.
  if (text.size() > max_scene_file_bytes) {
    return {LoadError{file, "",
                      fmt::format("the file is {} bytes; scene files may hold at most {}",
                                  text.size(), max_scene_file_bytes)}};
  }
  // The caller may gather warnings from several files in one list, and only those added by this
  // load have places in this text. With 3 before and 5 after, the last two are copied out, located
  // and put back behind the first 3.
  const std::size_t warnings_before = checks.warnings ? checks.warnings->size() : 0;
  // The Loader is a temporary, so the document and its arena are gone after this statement; the
  // errors own their strings and need only `text` to be located.
  LoadErrors errors = Loader(file, scene, content_folder, checks).run(text);
  locate_errors(text, errors);
  if (checks.warnings) {
    LoadErrors fresh(checks.warnings->begin() + static_cast<std::ptrdiff_t>(warnings_before),
                     checks.warnings->end());
    locate_errors(text, fresh);
    checks.warnings->resize(warnings_before);
    checks.warnings->insert(checks.warnings->end(), fresh.begin(), fresh.end());
  }
  return errors;
}

LoadErrors load_scene_file(const std::filesystem::path& path, engine::Scene& scene,
                           const std::filesystem::path& content_folder, const LoadChecks& checks) {
  const std::string file = path.generic_string();
  std::string text;
  if (auto why = read_text_file(path, max_scene_file_bytes, "scene files", text))
    return {LoadError{file, "", *why}};
  // Without a content folder the file is taken to lie one folder below it:
  // "content/scenes/home.scene.json" gives "content".
  const std::filesystem::path folder =
      content_folder.empty() ? path.parent_path().parent_path() : content_folder;
  return load_scene_text(text, file, scene, folder, checks);
}

}  // namespace content
