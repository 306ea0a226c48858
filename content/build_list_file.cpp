/*
 * Turns a JSON list of named scenes into a BuildListFile, then either registers one loading
 * callback per entry with a world or tries each scene out in a throwaway one. Both uses go through
 * load_scene_file with the list's own folder as content folder. Problems come back as LoadErrors;
 * only the callbacks log them and reduce them to true or false.
 */
#include "content/build_list_file.hpp"

#include <fmt/format.h>

#include <set>

#include "content/json_values.hpp"
#include "content/scene_file.hpp"
#include "content/scene_format.hpp"
#include "content/shape_check.hpp"
#include "content/text_file.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/world.hpp"

namespace content {

LoadErrors read_build_list(const std::filesystem::path& path, BuildListFile& out) {
  const std::string file = path.generic_string();
  std::string text;
  if (!read_text_file(path, text)) return {LoadError{file, "", "cannot read the file"}};
  Json doc;
  try {
    doc = Json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    return {LoadError{file, fmt::format("byte {}", e.byte), "not valid JSON"}};
  } catch (const nlohmann::json::exception&) {
    return {LoadError{file, "", "not valid JSON"}};  // a number too large for a double
  }
  LoadErrors errors;
  if (!check_value(build_list_format(), doc, file, errors)) return errors;
  // Until here `out` is untouched, so a file that cannot be read, parsed or matched to the format
  // leaves the caller's list as it was.
  out.path = path;
  out.scenes.clear();
  std::set<std::string> names;
  const std::filesystem::path folder = path.parent_path();
  const Json& scenes = list_at(doc, "scenes");
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    const std::string name = text_at(scenes[i], "name");
    // The first use of a name stays and later ones are left out, so with A, A, B the error is at
    // scenes[1] and `out` holds A and B.
    if (!names.insert(name).second) {
      errors.push_back({file, fmt::format("scenes[{}]", i),
                        fmt::format("the scene name \"{}\" is used twice", name)});
      continue;
    }
    out.scenes.push_back({name, folder / text_at(scenes[i], "file")});
  }
  return errors;
}

void install_build_list(engine::World& world, const BuildListFile& list) {
  for (const BuildListFile::Entry& entry : list.scenes) {
    const std::filesystem::path folder = list.path.parent_path();
    // The callback keeps its own copies of the file and folder, since it may run after `list` is
    // gone.
    world.build_list().add(entry.name, [file = entry.file, folder](engine::Scene& scene) {
      const LoadErrors errors = load_scene_file(file, scene, folder);
      for (const LoadError& e : errors) scene.world().log().error(e.text());
      return errors.empty();
    });
  }
}

LoadErrors check_scene_files(const BuildListFile& list) {
  LoadErrors all;
  for (std::size_t i = 0; i < list.scenes.size(); ++i) {
    // Declared before the scene that refers to it, so it is destroyed after it.
    engine::World scratch;
    engine::Scene scene(scratch, list.scenes[i].name, static_cast<int>(i));
    LoadErrors errors = load_scene_file(list.scenes[i].file, scene, list.path.parent_path());
    all.insert(all.end(), errors.begin(), errors.end());
  }
  return all;
}

}  // namespace content
