/*
 * Edits the authored scene as JSON, then runs the result. The text function reads the file, points
 * references at the first copy, optionally strips the models, multiplies the location and rewrites
 * the overlay's targets; the world function loads that text through a build-list recipe and steps
 * the world. Failure travels as an empty string from the first and becomes an error result in the
 * second.
 */
#include "bench/support/grown_harbour.hpp"

#include <fmt/format.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/scene.hpp"
#include "host/content_folder.hpp"
#include "host/register_everything.hpp"
#include "host/world_setup.hpp"
#include "loader/scene_file.hpp"
#include "xr/ar_location.hpp"
#include "xr/location_tracking_service.hpp"

namespace bench {

namespace {

// The search resumes after the inserted text, so a replacement that contains `from` is not matched
// again. `from` must not be empty.
std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

}  // namespace

std::string grown_harbour_text(int locations, Models models) {
  std::ifstream in(host::default_content_folder() / "scenes/old_harbour.scene.json");
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  // The quotes are part of the match, so only a string that is exactly this path changes; a longer
  // path that starts with it stays. With exceptions off, malformed text gives a discarded value,
  // tested next.
  auto doc = nlohmann::ordered_json::parse(
      replace_all(text.str(), "\"ARSession/Quay\"", "\"ARSession/Quay0\""), nullptr, false);
  if (doc.is_discarded()) return {};
  if (models == Models::without) {
    // The clips keep their authored lengths; without the model file they carry no tracks.
    for (auto& [name, controller] : doc["assets"]["controllers"].items()) controller.erase("model");
    for (auto& o : doc["objects"])
      if (o["name"] == "ARSession")
        for (auto& s : o["children"][0]["children"]) {
          auto& components = s["components"];
          // erase returns the element after the removed one, so the iterator advances by itself
          // only past a component that is kept.
          for (auto c = components.begin(); c != components.end();)
            c = (*c)["type"] == "Model" ? components.erase(c) : c + 1;
        }
  }
  nlohmann::ordered_json targets = nlohmann::ordered_json::array();
  for (auto& o : doc["objects"]) {
    if (o["name"] == "ARSession") {
      // Taken by value, because the next line replaces the array it comes from.
      const nlohmann::ordered_json quay = o["children"][0];
      o["children"] = nlohmann::ordered_json::array();
      for (int i = 0; i < locations; ++i) {
        nlohmann::ordered_json copy = quay;
        copy["name"] = fmt::format("Quay{}", i);
        // Rows of 25, half a unit apart: i = 27 lands at x = -5, z = 5.5.
        copy["position"] = {-6.0 + 0.5 * (i % 25), 0.0, 5.0 + 0.5 * (i / 25)};
        o["children"].push_back(copy);
        for (const auto& s : quay["children"])
          targets.push_back(
              fmt::format("ARSession/Quay{}/{}#SculptAnimator", i, s["name"].get<std::string>()));
      }
    }
  }
  // A second pass, since the list is complete only once ARSession has been handled, wherever
  // Overlay stands in the file.
  for (auto& o : doc["objects"])
    if (o["name"] == "Overlay")
      for (auto& c : o["components"])
        if (c["type"] == "AROverlay") c["settings"]["targets"] = targets;
  return doc.dump();
}

engine::Result<std::unique_ptr<engine::World>> grown_harbour_world(int locations, Models models) {
  host::register_everything();
  const std::string text = grown_harbour_text(locations, models);
  if (text.empty()) return engine::fail("the old harbour scene could not be read");
  auto world = std::make_unique<engine::World>();
  std::string refused;
  const int index = world->build_list().add("OldHarbour", [&](engine::Scene& s) {
    const auto loaded =
        loader::load_scene_text(text, "old_harbour (grown)", s, host::default_content_folder());
    // The recipe can only return a bool, so the loader's reason is kept here for the error below.
    if (!loaded) refused = loaded.error().text();
    return loaded.ok();
  });
  if (!world->start(index)) return engine::fail("the grown scene was refused: " + refused);
  world->step();
  xr::LocationTrackingService* service = xr::LocationTrackingService::find(*world->scene());
  if (!service) return engine::fail("the scene has no tracking service");
  for (xr::ARLocation* l : world->scene()->find_all<xr::ARLocation>(true))
    service->set_visible(*l, true);
  world->step_seconds(3.0);  // tracking found, the loading bar filled, every sculpture showing
  return world;
}

}  // namespace bench
