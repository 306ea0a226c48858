// Scene loading: building a staging scene from a generated scene file of N objects, against
// parsing the same text alone with the JSON library the loader reads it with (and freeing the
// parsed document, as the loader does); and against the loader's own parse of it alone.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "bench/support/bench_components.hpp"
#include "bench/support/paired.hpp"
#include "bench/support/sizes.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/world.hpp"
#include "loader/json/json_arena.hpp"
#include "loader/json/json_document.hpp"
#include "loader/scene_file.hpp"

namespace bench {
namespace {

constexpr int per_group = 99;  // with its group object, 100 objects a group

// A scene as an author would write one: groups of placed objects, each with a component whose
// settings are given, a third of them referring to their group by path.
std::string generated_scene(int groups) {
  std::string text = R"({ "description": "generated for the loading benchmark", "objects": [)";
  for (int g = 0; g < groups; ++g) {
    text += fmt::format(R"({}{{ "name": "Group{}", "position": [{}, 0, 0], "children": [)",
                        g ? "," : "", g, g);
    for (int i = 0; i < per_group; ++i) {
      const float x = static_cast<float>(i) * 0.25f;
      std::string component;
      switch (i % 3) {
        case 0:
          component = fmt::format(
              R"({{ "type": "BenchDrifter", "settings": {{ "speed": {}, "target": "Group{}" }} }})",
              0.001f * static_cast<float>(i + 1), g);
          break;
        case 1:
          component = fmt::format(
              R"({{ "type": "BenchTurner", "settings": {{ "degrees": {}, "axis": [0, 1, 0] }} }})",
              0.5f + static_cast<float>(i));
          break;
        default:
          component = fmt::format(
              R"({{ "type": "BenchPulser", "enabled": {}, "settings": {{ "rate": {} }} }})",
              i % 2 == 0 ? "true" : "false", 1.0f + 0.1f * static_cast<float>(i));
          break;
      }
      text +=
          fmt::format(R"({}{{ "name": "Item{}", "position": [{}, 1.5, -2], "euler": [0, {}, 0], )"
                      R"("scale": [1, 1, 1], "components": [{}] }})",
                      i ? "," : "", i, x, i * 3 % 360, component);
    }
    text += "] }";
  }
  text += "] }";
  return text;
}

// Loads the text into a fresh staging scene; the nanoseconds the load took. Making the scene
// and freeing it stay outside.
double load_once_ns(engine::World& world, const std::string& text) {
  auto scene = std::make_unique<engine::Scene>(world, "Generated", 0);
  engine::Result<void> loaded;
  const double ns =
      time_once_ns([&] { loaded = loader::load_scene_text(text, "generated", *scene); });
  if (!loaded) {
    std::cerr << "the generated scene was refused: " << loaded.error().text() << "\n";
    std::abort();
  }
  return ns;
}

// Loading a generated scene of state.range(0) objects, timed against `baseline(text)`.
template <class Baseline>
void loading_against(benchmark::State& state, Baseline baseline) {
  register_bench_types();
  const int groups = static_cast<int>(state.range(0)) / (per_group + 1);
  const std::string text = generated_scene(groups);
  engine::World world;
  run_paired_self_timed(
      state, [&] { return load_once_ns(world, text); }, [&] { return baseline(text); },
      groups * (per_group + 1));
}

void BM_SceneLoading(benchmark::State& state) {
  // The loader reads with the ordered flavour, so the baseline does too; and it frees its
  // document before it returns, so the baseline's is freed inside its time too.
  loading_against(state, [](const std::string& text) {
    return time_once_ns([&] {
      const auto doc = nlohmann::ordered_json::parse(text);
      benchmark::DoNotOptimize(doc.size());
    });
  });
}
BENCHMARK(BM_SceneLoading)
    ->Apply(sizes<1'000, 10'000, 100'000, 200'000>)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// What loading adds to the loader's own parse: the baseline parses the same text as the loader
// does (depth check, arena, listed long texts) and frees the document, and nothing else.
void BM_SceneLoadingBeyondParse(benchmark::State& state) {
  loading_against(state, [](const std::string& text) {
    return time_once_ns([&] {
      loader::JsonArena arena;
      loader::ArenaDocument doc(arena);
      const loader::JsonArena::Allocating from_the_arena(arena);
      if (!loader::parse_json_text(text, "generated", doc)) std::abort();
      benchmark::DoNotOptimize(doc.value().size());
    });
  });
}
BENCHMARK(BM_SceneLoadingBeyondParse)
    ->Apply(sizes<1'000, 10'000, 100'000, 200'000>)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
