/*
 * Turns the build list's JSON into scene names and file paths, which then go either to a world, to
 * be loaded scene by scene on demand, or to a check that loads them all at once. Reading stops at
 * a fault in the file, its JSON or its outer shape, but gathers faults across entries, and a
 * single one refuses the whole list. Both uses go through load_scene_file and keep the list's
 * order.
 */
#include "loader/build_list_file.hpp"

#include <fmt/format.h>

#include <optional>
#include <set>

#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/world.hpp"
#include "loader/json/json_document.hpp"
#include "loader/readers/content_path.hpp"
#include "loader/readers/text_file.hpp"
#include "loader/scene_file.hpp"

namespace loader {

namespace {

// Why a scene name cannot be used, or nothing: scenarios and bindings load scenes by name, and
// a name of digits would read as a build index.
std::optional<std::string> unusable_name(const std::string& name) {
  // Tested first: an empty name would pass for a number below, and front() and back() need a
  // character.
  if (name.empty()) return "a scene name cannot be empty";
  if (name.find('\0') != std::string::npos) return "a scene name cannot hold a NUL byte";
  // The cast keeps the bytes of UTF-8 letters, negative where char is signed, from counting as
  // below 0x20.
  for (const char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      return "a scene name cannot hold a control character";
  // Refuses a name made up entirely of these characters, whether or not it parses as a number:
  // "1e5", "-" and "E" are refused, while "Level 2" passes at its L.
  if (name.find_first_not_of("0123456789+-.eE") == std::string::npos)
    return fmt::format("the scene name \"{}\" is a number, which would read as a build index",
                       name);
  if (name.front() == ' ' || name.back() == ' ')
    return "a scene name cannot begin or end with a space";
  return std::nullopt;
}

constexpr PathRule scene_file_rule{"scene files", "the build list's folder"};

}  // namespace

engine::Result<BuildListFile> read_build_list(const std::filesystem::path& path) {
  BuildListFile out;
  const std::string file = path.generic_string();
  auto read = read_text_file(path, max_build_list_bytes, "build lists");
  if (!read) return engine::fail(read.error().message, "", file);
  const std::string& text = *read;
  auto parsed = parse_json_text(text, file);
  if (!parsed) return parsed.failure();
  Json& doc = *parsed;
  engine::Errors errors;
  out.path = path;
  out.scenes.clear();
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
    errors.push_back(
        {file, "",
         fmt::format("expected an object with a \"scenes\" list, found {}", found_value(doc))});
    return engine::fail(std::move(errors));
  }
  for (const auto& [key, v] : doc.items())
    if (key != "scenes" && key != "$schema" && key != "description")
      errors.push_back({file, key, "unknown key"});
  const Json& scenes = doc["scenes"];
  // Callers may take the first scene of a list that was read, as the start scene check of
  // read_content does.
  if (scenes.empty()) errors.push_back({file, "scenes", "the build list names no scene"});
  std::set<std::string> names;
  const std::filesystem::path folder = path.parent_path();
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    const auto& e = scenes[i];
    const std::string place = fmt::format("scenes[{}]", i);
    if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("file") ||
        !e["file"].is_string()) {
      errors.push_back({file, place,
                        fmt::format("expected an object with a \"name\" and a \"file\", found {}",
                                    found_value(e))});
      continue;
    }
    // An unknown key is noted without leaving the entry, so a bad name or file in it is still
    // reported.
    for (const auto& [key, v] : e.items())
      if (key != "name" && key != "file")
        errors.push_back({file, place + "." + key, "unknown key"});
    const std::string name = e["name"].get<std::string>();
    const std::string scene_file = e["file"].get<std::string>();
    if (auto why = unusable_name(name)) {
      errors.push_back({file, place + ".name", *why});
      continue;
    }
    // The path as written is kept, for messages; a link out of the folder is refused.
    if (auto inside = file_inside(folder, scene_file, scene_file_rule); !inside) {
      errors.push_back({file, place + ".file", inside.error().message});
      continue;
    }
    // Reached once name and path have passed, so a name first seen in a refused entry is not yet
    // taken. Names compare byte for byte: "Home" and "home" may both stand.
    if (!names.insert(name).second) {
      errors.push_back({file, fmt::format("scenes[{}]", i),
                        fmt::format("the scene name \"{}\" is used twice", name)});
      continue;
    }
    out.scenes.push_back({name, folder / scene_file});
  }
  // Each entry skipped above left an error, so a returned list has lost none: scenes[2] of the
  // file is out.scenes[2].
  if (!errors.empty()) {
    locate_errors(text, errors);
    return engine::fail(std::move(errors));
  }
  return out;
}

void install_build_list(engine::World& world, const BuildListFile& list,
                        std::function<void(const engine::Errors&)> refused) {
  for (const BuildListFile::Entry& entry : list.scenes) {
    const std::filesystem::path folder = list.path.parent_path();
    // The captures are copies because the function can run after this call, when the list may be
    // gone.
    world.build_list().add(entry.name, [file = entry.file, folder, refused](engine::Scene& scene) {
      const auto loaded = load_scene_file(file, scene, folder);
      if (loaded) return true;
      for (const engine::Error& e : loaded.errors()) scene.world().log().error(e.text());
      if (refused) refused(loaded.errors());
      return false;
    });
  }
}

std::vector<std::string> scene_names(const BuildListFile& list) {
  std::vector<std::string> names;
  names.reserve(list.scenes.size());
  for (const BuildListFile::Entry& e : list.scenes) names.push_back(e.name);
  return names;
}

engine::Errors check_scene_files(
    const BuildListFile& list, engine::Errors* warnings,
    std::function<engine::Result<void>(std::string_view, double)> sound) {
  engine::Errors all;
  const std::vector<std::string> names = scene_names(list);
  // Holds a pointer to names, which must outlive the loop.
  const LoadChecks checks{&names, warnings, std::move(sound)};
  engine::World scratch;
  for (std::size_t i = 0; i < list.scenes.size(); ++i) {
    // Each scene is destroyed at the end of its turn, before the scratch world they share. A
    // refused file does not stop the loop, so faults of later files are returned too.
    engine::Scene scene(scratch, list.scenes[i].name, static_cast<int>(i));
    const auto loaded =
        load_scene_file(list.scenes[i].file, scene, list.path.parent_path(), checks);
    if (!loaded) all.insert(all.end(), loaded.errors().begin(), loaded.errors().end());
  }
  return all;
}

}  // namespace loader
