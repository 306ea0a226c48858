// The app's own frame: the old harbour's AR scene grown to 1,000 sculptures (500 AR locations
// of two each, all in sight, every sculpture on the overlay's list), with the overlay and the
// tracking recovery, one world frame, per sculpture, against the bare dispatch loop of 1,000
// components of the dispatch case's mix (per component).
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/ar/ar_overlay.hpp"
#include "bench/support/bench_world.hpp"
#include "bench/support/paired.hpp"
#include "content/scene_file.hpp"
#include "engine/core/scene.hpp"
#include "sim/session.hpp"
#include "xr/ar_location.hpp"
#include "xr/location_tracking_service.hpp"

namespace bench {
namespace {

constexpr int locations = 500;  // two sculptures each
constexpr int sculptures = 2 * locations;

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

// The authored scene with its one AR location copied `locations` times, side by side.
bool grown_scene(std::string& out) {
  std::ifstream in(sim::default_content_folder() / "scenes/old_harbour.scene.json");
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  auto doc = nlohmann::ordered_json::parse(
      replace_all(text.str(), "\"ARSession/Quay\"", "\"ARSession/Quay0\""), nullptr, false);
  if (doc.is_discarded()) return false;
  nlohmann::ordered_json targets = nlohmann::ordered_json::array();
  for (auto& o : doc["objects"]) {
    if (o["name"] == "ARSession") {
      const nlohmann::ordered_json quay = o["children"][0];
      o["children"] = nlohmann::ordered_json::array();
      for (int i = 0; i < locations; ++i) {
        nlohmann::ordered_json copy = quay;
        copy["name"] = fmt::format("Quay{}", i);
        copy["position"] = {-6.0 + 0.5 * (i % 25), 0.0, 5.0 + 0.5 * (i / 25)};
        o["children"].push_back(copy);
        for (const auto& s : quay["children"])
          targets.push_back(
              fmt::format("ARSession/Quay{}/{}#SculptAnimator", i, s["name"].get<std::string>()));
      }
    }
  }
  for (auto& o : doc["objects"])
    if (o["name"] == "Overlay")
      for (auto& c : o["components"])
        if (c["type"] == "AROverlay") c["settings"]["targets"] = targets;
  out = doc.dump();
  return true;
}

void BM_AppFrame(benchmark::State& state) {
  sim::register_everything();
  std::string text;
  if (!grown_scene(text)) {
    state.SkipWithError("the old harbour scene could not be read");
    return;
  }
  engine::World world;
  bool loaded = false;
  const int index = world.build_list().add("OldHarbour", [&](engine::Scene& s) {
    loaded = content::load_scene_text(text, "old_harbour (grown)", s, sim::default_content_folder())
                 .empty();
    return loaded;
  });
  if (!world.start(index) || !loaded) {
    state.SkipWithError("the grown scene was refused");
    return;
  }
  world.step();
  xr::LocationTrackingService* service = xr::LocationTrackingService::find(*world.scene());
  if (!service) {
    state.SkipWithError("the scene has no tracking service");
    return;
  }
  for (xr::ARLocation* l : world.scene()->find_all<xr::ARLocation>(true))
    service->set_visible(*l, true);
  world.step_seconds(3.0);  // tracking found, the loading bar filled, every sculpture showing

  BenchWorld bare([](engine::Scene& s) {
    for (std::size_t i = 0; i < sculptures; ++i) add_mixed(s.create_object("Object"), i);
  });
  const std::vector<Ticking*> list = bare.ticking();
  run_paired(
      state, [&] { world.step(); }, [&] { bare_frame(list); }, sculptures);
}
BENCHMARK(BM_AppFrame)->UseManualTime();

}  // namespace
}  // namespace bench
