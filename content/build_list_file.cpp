#include "content/build_list_file.hpp"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <set>

#include "content/scene_file.hpp"
#include "content/text_file.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/world.hpp"

namespace content {

LoadErrors read_build_list(const std::filesystem::path& path, BuildListFile& out) {
  const std::string file = path.generic_string();
  std::string text;
  if (!read_text_file(path, text)) return {LoadError{file, "", "cannot read the file"}};
  nlohmann::ordered_json doc;
  try {
    doc = nlohmann::ordered_json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    return {LoadError{file, fmt::format("byte {}", e.byte), "not valid JSON"}};
  } catch (const nlohmann::json::exception&) {
    return {LoadError{file, "", "not valid JSON"}};  // a number too large for a double
  }
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
    return {LoadError{file, "", "expected an object with a \"scenes\" list"}};
  LoadErrors errors;
  out.path = path;
  out.scenes.clear();
  std::set<std::string> names;
  const std::filesystem::path folder = path.parent_path();
  for (std::size_t i = 0; i < doc["scenes"].size(); ++i) {
    const auto& e = doc["scenes"][i];
    const std::string place = fmt::format("scenes[{}]", i);
    if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("file") ||
        !e["file"].is_string()) {
      errors.push_back({file, place, "expected an object with a \"name\" and a \"file\""});
      continue;
    }
    const std::string name = e["name"].get<std::string>();
    if (!names.insert(name).second) {
      errors.push_back({file, place, fmt::format("the scene name \"{}\" is used twice", name)});
      continue;
    }
    out.scenes.push_back({name, folder / e["file"].get<std::string>()});
  }
  return errors;
}

void install_build_list(engine::World& world, const BuildListFile& list) {
  for (const BuildListFile::Entry& entry : list.scenes) {
    world.build_list().add(entry.name, [file = entry.file](engine::Scene& scene) {
      const LoadErrors errors = load_scene_file(file, scene);
      for (const LoadError& e : errors) scene.world().log().error(e.text());
      return errors.empty();
    });
  }
}

LoadErrors check_scene_files(const BuildListFile& list) {
  LoadErrors all;
  for (std::size_t i = 0; i < list.scenes.size(); ++i) {
    engine::World scratch;
    engine::Scene scene(scratch, list.scenes[i].name, static_cast<int>(i));
    LoadErrors errors = load_scene_file(list.scenes[i].file, scene);
    all.insert(all.end(), errors.begin(), errors.end());
  }
  return all;
}

}  // namespace content
