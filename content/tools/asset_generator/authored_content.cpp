/*
 * Reads the scene files of one directory in name order and merges them into a single
 * AuthoredContent. Each file is parsed to a JSON object, and its controllers, sounds, map and
 * models are picked out with small lookup helpers that give a null or a fallback where a member is
 * absent or of another type, so a sparse scene is not an error. Maps keyed by name collect the
 * results across scenes, which both finds conflicting duplicates and sorts the output. Still
 * models are worked out last, once the controllers of all scenes are known.
 */
#include "content/tools/asset_generator/authored_content.hpp"

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>

namespace assetgen {
namespace {

using nlohmann::json;

std::optional<json> parse_file(const std::filesystem::path& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path.string() + ": cannot be read";
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  // The false turns exceptions off: bad syntax comes back as a discarded value, which the next
  // test reports through `error` like any other failure.
  json doc = json::parse(text.str(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = path.string() + ": not a JSON object";
    return std::nullopt;
  }
  return doc;
}

// The member `key` of `object`, or null when `object` is no object or has no such member.
const json& member(const json& object, const char* key) {
  // Static because a reference to it is returned; it also lets lookups be chained, as a member of
  // null is null again.
  static const json null;
  if (!object.is_object()) return null;
  const auto it = object.find(key);
  return it == object.end() ? null : *it;
}

float number_or(const json& object, const char* key, float fallback) {
  if (!object.is_object()) return fallback;
  const auto it = object.find(key);
  return it != object.end() && it->is_number() ? it->get<float>() : fallback;
}

glm::vec2 vec2_or(const json& object, const char* key, glm::vec2 fallback) {
  if (!object.is_object()) return fallback;
  const auto it = object.find(key);
  // The size is tested before the elements are indexed, so a short array gives the fallback
  // instead of an out-of-range access.
  if (it == object.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number() ||
      !(*it)[1].is_number()) {
    return fallback;
  }
  return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

std::string text_or(const json& object, const char* key) {
  if (!object.is_object()) return {};
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string{};
}

// Tells three cases apart: null when there is no UiRect component, an empty object when there is
// one without a settings object, so that callers use their defaults, and otherwise the settings of
// the first UiRect.
const json* ui_rect_settings(const json& object) {
  static const json empty = json::object();
  const json& components = member(object, "components");
  if (!components.is_array()) return nullptr;
  for (const json& c : components) {
    if (text_or(c, "type") == "UiRect") {
      const json& settings = member(c, "settings");
      return settings.is_object() ? &settings : &empty;
    }
  }
  return nullptr;
}

// The map image and its pins: children of MapImage whose rect receives input.
std::optional<AuthoredMap> find_map(const json& objects) {
  if (!objects.is_array()) return std::nullopt;
  for (const json& object : objects) {
    if (!object.is_object()) continue;
    if (text_or(object, "name") == "MapImage") {
      const json* rect = ui_rect_settings(object);
      // A MapImage without a UiRect is passed over together with its children; the search goes on
      // with its next sibling.
      if (rect == nullptr) continue;
      AuthoredMap map;
      map.size = vec2_or(*rect, "size", {100.0f, 100.0f});
      const json& children = member(object, "children");
      if (children.is_array()) {
        for (const json& child : children) {
          const json* pin = ui_rect_settings(child);
          if (pin == nullptr) continue;
          const glm::vec2 anchor = vec2_or(*pin, "anchor", {0.5f, 0.5f});
          const glm::vec2 pivot = vec2_or(*pin, "pivot", {0.5f, 0.5f});
          const glm::vec2 size = vec2_or(*pin, "size", {100.0f, 100.0f});
          // This is the pivot's place on the map; the tip is then found from the pivot and the
          // size. With a map of 200 x 100, anchor (0.5, 0.5), anchoredPosition (10, 20), pivot
          // (0.5, 0.5) and size (20, 40), `at` is (110, 70) and the tip (110, 50).
          const glm::vec2 at = anchor * map.size + vec2_or(*pin, "anchoredPosition", {0, 0});
          map.pins.push_back({text_or(child, "name"),
                              {at.x + (0.5f - pivot.x) * size.x, at.y - pivot.y * size.y}});
        }
      }
      return map;
    }
    if (auto found = find_map(member(object, "children"))) return found;
  }
  return std::nullopt;
}

// The names of the models the objects' Model components show, with the scene naming each.
void find_models(const json& objects, const std::string& scene,
                 std::map<std::string, std::string>& out) {
  if (!objects.is_array()) return;
  constexpr std::string_view folder = "assets/models/";
  constexpr std::string_view ending = ".glb";
  for (const json& object : objects) {
    if (!object.is_object()) continue;
    const json& components = member(object, "components");
    for (const json& c : components.is_array() ? components : json::array()) {
      if (!c.is_object() || text_or(c, "type") != "Model") continue;
      const std::string model = text_or(member(c, "settings"), "model");
      // Strictly longer than folder and ending together, so that the name is not empty. For
      // assets/models/stage.glb the length is 23 and substr takes 23 - 14 - 4 = 5 characters from
      // 14: stage.
      if (model.size() > folder.size() + ending.size() && model.starts_with(folder) &&
          model.ends_with(ending)) {
        out.emplace(model.substr(folder.size(), model.size() - folder.size() - ending.size()),
                    scene);
      }
    }
    find_models(member(object, "children"), scene, out);
  }
}

// Order counts, and lengths are compared exactly as floats; the scene is left out, since the same
// controller may be authored in several.
bool same_clips(const AuthoredSculpture& a, const AuthoredSculpture& b) {
  return a.rest == b.rest &&
         std::equal(a.clips.begin(), a.clips.end(), b.clips.begin(), b.clips.end(),
                    [](const AuthoredClip& x, const AuthoredClip& y) {
                      return x.name == y.name && x.length == y.length;
                    });
}

}  // namespace

std::optional<AuthoredContent> read_authored_content(const std::filesystem::path& scenes_dir,
                                                     std::string& error) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(scenes_dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > 11 && name.ends_with(".scene.json")) files.push_back(entry.path());
  }
  if (ec || files.empty()) {
    error = scenes_dir.string() + ": no scene files";
    return std::nullopt;
  }
  // Directory iteration has no defined order. Sorting fixes which scene is named for a shared item
  // and which map is taken.
  std::sort(files.begin(), files.end());

  std::map<std::string, AuthoredSculpture> sculptures;
  std::map<std::string, AuthoredSound> sounds;
  std::map<std::string, std::string> models;
  AuthoredContent content;
  for (const auto& path : files) {
    const auto doc = parse_file(path, error);
    if (!doc) return std::nullopt;
    const std::string scene = path.filename().string();
    const json& assets = member(*doc, "assets");
    const json& controllers = member(assets, "controllers");
    // The is_object test guards it.key(), which nlohmann::json allows only on an object's
    // iterator.
    for (auto it = controllers.begin(); controllers.is_object() && it != controllers.end(); ++it) {
      AuthoredSculpture s{it.key(), scene, {}, {}};
      const json& clips = member(*it, "clips");
      for (const json& clip : clips.is_array() ? clips : json::array()) {
        s.clips.push_back({text_or(clip, "name"), number_or(clip, "length", 0.0f)});
      }
      const json& rest = member(*it, "rest");
      for (const json& state : rest.is_array() ? rest : json::array()) {
        if (state.is_string()) s.rest.push_back(state.get<std::string>());
      }
      const auto [known, added] = sculptures.emplace(s.name, s);
      if (!added && !same_clips(known->second, s)) {
        error =
            scene + ": controller " + s.name + " differs from the one in " + known->second.scene;
        return std::nullopt;
      }
    }
    const json& sound_list = member(assets, "sounds");
    for (auto it = sound_list.begin(); sound_list.is_object() && it != sound_list.end(); ++it) {
      AuthoredSound s{it.key(), scene, number_or(*it, "length", 0.0f)};
      const auto [known, added] = sounds.emplace(s.name, s);
      if (!added && known->second.length != s.length) {
        error = scene + ": sound " + s.name + " differs from the one in " + known->second.scene;
        return std::nullopt;
      }
    }
    if (!content.map) content.map = find_map(member(*doc, "objects"));
    find_models(member(*doc, "objects"), scene, models);
  }
  // Done after the loop because a later scene may hold the controller that animates a model named
  // by an earlier one.
  for (const auto& [name, scene] : models) {
    if (!sculptures.contains(name)) content.still.push_back({name, scene, {}, {}});
  }
  for (auto& [name, s] : sculptures) content.sculptures.push_back(std::move(s));
  for (auto& [name, s] : sounds) content.sounds.push_back(std::move(s));
  return content;
}

}  // namespace assetgen
