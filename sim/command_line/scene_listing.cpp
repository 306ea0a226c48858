/*
 * Prints scenes, their objects and the registered component types as text or, for scenes and
 * objects, as one JSON object per line, and works out where objects stand relative to AR
 * locations. Whatever reads one scene takes the same path: find the content folder, get its build
 * list through a local cache, pick the scene by name or index, and load it into a scratch world
 * that lasts only for the call. What is said about components comes from the shared registry, so
 * types must be registered before they can be listed. Failures go to the reporter, and the caller
 * gets an exit status or no value.
 */
#include "sim/command_line/scene_listing.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/world.hpp"
#include "loader/format/setting_parsers.hpp"
#include "loader/scene_file.hpp"
#include "sim/command_line/prepared_scenario.hpp"
#include "sim/command_line/run_command.hpp"
#include "sim/output/text_escape.hpp"
#include "xr/ar_location.hpp"

namespace sim {

namespace {

using Json = nlohmann::ordered_json;

// An indent of -1 keeps the whole value on one line, which the JSON lines format depends on. The
// replace handler puts U+FFFD where a string holds invalid UTF-8; the default handler would throw
// in the middle of a listing.
std::string dump(const Json& j) {
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The brackets are written even without an argument, so an operation Stop of kind none reads
// "Stop()". Text and JSON listings share this wording.
std::string operation_text(const engine::OperationInfo& op) {
  std::string out =
      op.name + "(" +
      (op.arg == engine::ArgKind::none ? "" : std::string(engine::to_string(op.arg))) + ")";
  if (op.meaning == engine::ArgMeaning::scene) out += "  names a scene of the build list";
  if (op.leaves_app) out += "  leaves the app";
  return out;
}

// The content to list, or nothing after reporting why.
const ContentCache::Content* content_of(const CommandLine& command_line, ContentCache& cache,
                                        Reporter& reporter, std::filesystem::path& folder) {
  // No scenario takes part in a listing, so an empty name and default settings are passed in its
  // place.
  const auto found = content_folder_for("", ScenarioSettings{}, command_line);
  if (!found) {
    reporter.message(found.error().message);
    return nullptr;
  }
  folder = *found;
  // The build list alone: a command that reads a scene loads and checks that one itself.
  const ContentCache::Content& c = cache.get(folder, host::ContentCheck::build_list);
  if (!c.errors.empty()) {
    reporter.errors(c.errors);
    return nullptr;
  }
  // The pointer leads to what the cache handed out, so each caller declares its own cache first
  // and keeps it for as long as it reads the content.
  return &c;
}

// Walks the tree depth first, the parent before its children. Text is written as it goes, while
// JSON gathers one record for the object and writes it once its components are complete.
void list_object(const engine::SceneObject& o, const std::string& path, std::ostream& out,
                 Format format) {
  Json record;
  if (format == Format::json) {
    record["kind"] = "object";
    record["path"] = path;
    record["active"] = o.active_self();
    record["components"] = Json::array();
  } else {
    out << escape_text(path) << (o.active_self() ? "" : "  (inactive)") << '\n';
  }
  for (std::size_t i = 0; i < o.component_count(); ++i) {
    const engine::Component& c = o.component(i);
    const engine::TypeInfo* info = engine::Registry::shared().find(c);
    // A component whose type is not in the registry has no description to print, so it is left out
    // of both formats.
    if (!info) continue;
    Json component{{"type", info->name}, {"enabled", c.enabled()}};
    if (format == Format::text)
      out << "  #" << info->name << (c.enabled() ? "" : "  (disabled)") << '\n';
    for (const engine::SettingInfo& s : info->settings) {
      const std::string type = s.authored ? loader::authored_type_name(s) : s.type_name();
      // A setting without a describe function still gets a line, with "(value)" in place of what
      // it holds.
      const std::string value = s.describe ? s.describe(c) : std::string("(value)");
      if (format == Format::json) {
        Json entry{{"name", s.name}, {"type", type}, {"value", value}};
        if (!s.doc.empty()) entry["means"] = s.doc;
        // Indexing creates the array on the first entry, so a component without settings has no
        // "settings" key at all rather than an empty list. The same goes for "fields" and
        // "operations".
        component[s.authored ? "settings" : "fields"].push_back(entry);
      } else {
        out << fmt::format("    {} {}: {} = {}{}\n", s.authored ? "setting" : "field  ", s.name,
                           type, escape_text(value), s.doc.empty() ? "" : "   (" + s.doc + ")");
      }
    }
    for (const engine::OperationInfo& op : info->operations) {
      if (format == Format::json)
        component["operations"].push_back(operation_text(op));
      else
        out << "    call    " << operation_text(op) << '\n';
    }
    if (format == Format::json) record["components"].push_back(component);
  }
  // Each object is a record of its own and children are not nested in it; a reader rebuilds the
  // tree from the paths.
  if (format == Format::json) out << dump(record) << '\n';
  for (std::size_t i = 0; i < o.child_count(); ++i) {
    const engine::SceneObject& child = o.child(i);
    // The path grows by one name per level: child Sailor of ARSession/Quay becomes
    // ARSession/Quay/Sailor. Siblings with equal names are listed under equal paths.
    list_object(child, path + "/" + child.name(), out, format);
  }
}

}  // namespace

int list_scenes(const CommandLine& command_line, std::ostream& out, Reporter& reporter) {
  ContentCache cache;
  std::filesystem::path folder;
  const ContentCache::Content* content = content_of(command_line, cache, reporter, folder);
  if (!content) return exit_bad_input;
  // The position in the build list is the index printed, and the same number is accepted where a
  // scene is asked for by index.
  for (std::size_t i = 0; i < content->list.scenes.size(); ++i) {
    const auto& s = content->list.scenes[i];
    if (command_line.format == Format::json)
      out << dump(Json{{"kind", "scene"},
                       {"index", i},
                       {"name", s.name},
                       {"file", s.file.generic_string()}})
          << '\n';
    else
      out << fmt::format("{:>3}  {:<16}{}\n", i, escape_text(s.name),
                         escape_text(s.file.generic_string()));
  }
  return exit_ok;
}

int list_scene(const std::string& name, const CommandLine& command_line, std::ostream& out,
               Reporter& reporter) {
  ContentCache cache;
  std::filesystem::path folder;
  const ContentCache::Content* content = content_of(command_line, cache, reporter, folder);
  if (!content) return exit_bad_input;
  const auto& scenes = content->list.scenes;
  // One past the last index stands for "not found", which also covers an empty build list.
  std::size_t index = scenes.size();
  // The index is compared as text, so "1" finds the second scene but "01" finds none. The loop
  // does not stop at a match: if several scenes fit, by a repeated name or a name that is itself a
  // number, the last one is taken.
  for (std::size_t i = 0; i < scenes.size(); ++i)
    if (scenes[i].name == name || std::to_string(i) == name) index = i;
  if (index == scenes.size()) {
    std::string names;
    for (const auto& s : scenes) names += (names.empty() ? "" : ", ") + s.name;
    reporter.message(fmt::format("the build list has no scene \"{}\" (it has {})", name, names));
    return exit_bad_input;
  }
  // The world is declared before the scene that refers to it, so it is destroyed after the scene.
  engine::World scratch;
  engine::Scene scene(scratch, scenes[index].name, static_cast<int>(index));
  const std::vector<std::string> names = loader::scene_names(content->list);
  const auto loaded = loader::load_scene_file(
      scenes[index].file, scene, content->list.path.parent_path(), {&names, nullptr, {}});
  if (!loaded) {
    reporter.errors(loaded.errors());
    return exit_bad_input;
  }
  // The heading is for text only; in JSON it would be a line that does not parse.
  if (command_line.format == Format::text)
    out << fmt::format(
        "# {} (build index {}), {}: objects by path, each component with its "
        "settings, readable fields and operations\n",
        escape_text(scenes[index].name), index, escape_text(scenes[index].file.generic_string()));
  for (std::size_t i = 0; i < scene.root_count(); ++i)
    list_object(scene.root(i), scene.root(i).name(), out, command_line.format);
  return exit_ok;
}

// An empty list means the scene loaded but has nothing under a site-mapped location; nullopt means
// the scene could not be found or loaded, and the reporter has the reason.
std::optional<std::vector<LocatedObject>> located_objects(const std::string& name,
                                                          const CommandLine& command_line,
                                                          Reporter& reporter) {
  ContentCache cache;
  std::filesystem::path folder;
  const ContentCache::Content* content = content_of(command_line, cache, reporter, folder);
  if (!content) return std::nullopt;
  const auto& scenes = content->list.scenes;
  std::size_t index = scenes.size();
  for (std::size_t i = 0; i < scenes.size(); ++i)
    if (scenes[i].name == name || std::to_string(i) == name) index = i;
  if (index == scenes.size()) {
    reporter.message(fmt::format("the build list has no scene \"{}\"", name));
    return std::nullopt;
  }
  engine::World scratch;
  engine::Scene scene(scratch, scenes[index].name, static_cast<int>(index));
  const std::vector<std::string> names = loader::scene_names(content->list);
  const auto loaded = loader::load_scene_file(
      scenes[index].file, scene, content->list.path.parent_path(), {&names, nullptr, {}});
  if (!loaded) {
    reporter.errors(loaded.errors());
    return std::nullopt;
  }
  std::vector<LocatedObject> out;
  for (const xr::ARLocation* location : scene.find_all<xr::ARLocation>(true)) {
    // Without a site map there is nothing to tie the positions to, so the location is passed over.
    if (location->siteMap.empty()) continue;
    const engine::Transform& at = location->object().transform();
    // The inverse rotation turns an offset between two positions into the location's own axes.
    // With the location at (10, 0, 0) turned 90 degrees about y and an object at (10, 0, -2), the
    // offset (0, 0, -2) becomes (2, 0, 0). The location's scale is not divided out.
    const engine::Quat back = glm::inverse(at.rotation());
    const engine::SceneObject& place = location->object();
    // Only direct children are taken; deeper objects are not listed separately.
    for (std::size_t i = 0; i < place.child_count(); ++i) {
      const engine::SceneObject& o = place.child(i);
      out.push_back(
          {o.path(), location->siteMap, back * (o.transform().position() - at.position())});
    }
  }
  return out;
}

std::string list_component_types() {
  // Sorting a list of plain pointers leaves the registry's own order alone and makes the output
  // independent of the order of registration.
  std::vector<const engine::TypeInfo*> types;
  for (const auto& type : engine::Registry::shared().types()) types.push_back(type.get());
  std::sort(types.begin(), types.end(),
            [](const auto* a, const auto* b) { return a->name < b->name; });
  // Each fresh component sits alone on an object of a scene that never goes live, as a scene
  // file would stage it: some readable fields read the object.
  engine::World scratch;
  engine::Scene scene(scratch, "types", 0);
  std::string out;
  for (const engine::TypeInfo* type : types) {
    out += type->name + '\n';
    // The values printed below are read from this new component, so they are the type's defaults.
    const engine::Component& fresh = scene.create_object(type->name).attach(type->create());
    for (const engine::SettingInfo& s : type->settings) {
      const std::string kind = s.authored ? "setting" : "field  ";
      std::string value = s.describe ? s.describe(fresh) : std::string("(value)");
      // An empty default is shown as a pair of quotes, so that the line does not seem to lack its
      // value.
      if (value.empty()) value = "\"\"";
      out += fmt::format("  {} {}: {} = {}{}{}\n", kind, s.name,
                         s.authored ? loader::authored_type_name(s) : s.type_name(),
                         escape_text(value), s.group.empty() ? "" : "  under " + s.group,
                         s.doc.empty() ? "" : "   (" + s.doc + ")");
    }
    for (const engine::OperationInfo& op : type->operations)
      out += "  call    " + operation_text(op) + '\n';
    for (const std::type_index& needed : type->required)
      out += "  needs   " + engine::detail::registered_name(needed) + '\n';
  }
  return out;
}

// Types come in registry order, not sorted by name. Authored settings are skipped, and a type left
// with no readable field gets no line.
std::string readable_fields_help() {
  std::string out;
  for (const auto& type : engine::Registry::shared().types()) {
    std::string fields;
    for (const engine::SettingInfo& s : type->settings) {
      if (s.authored) continue;
      fields += fmt::format("{}{} ({}{})", fields.empty() ? "" : ", ", s.name, s.type_name(),
                            s.doc.empty() ? "" : ": " + s.doc);
    }
    if (!fields.empty()) out += fmt::format("  {}: {}\n", type->name, fields);
  }
  return out;
}

}  // namespace sim
