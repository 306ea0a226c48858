// Fuzzes the scenario runner against the demo content: any text that parses and passes the
// check (with a run of at most 100 simulated seconds) runs to its end without a crash, a
// sanitizer report or an exception, and its counts add up.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string_view>
#include <variant>

#include "host/content_folder.hpp"
#include "host/register_everything.hpp"
#include "host/world_setup.hpp"
#include "loader/build_list_file.hpp"
#include "sim/output/recorder.hpp"
#include "sim/runner/runner.hpp"
#include "sim/scenario/scenario.hpp"
#include "sim/scenario/scenario_check.hpp"

namespace {

loader::BuildListFile demo;
constexpr std::int64_t most_frames = 6000;  // 100 s at 60 frames a second

[[noreturn]] void broken(const char* why) {
  std::fprintf(stderr, "fuzz_scenario_run: %s\n", why);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  host::register_everything();
  const engine::Errors errors = host::check_content(host::default_content_folder(), demo);
  if (!errors.empty()) broken("the demo content does not load");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = sim::parse_scenario(text, "fuzzed.scenario");
  if (!parsed) return 0;
  const sim::Scenario& scenario = *parsed;
  const sim::CheckTarget target{loader::scene_names(demo), 1.0 / 60.0, most_frames};
  if (!sim::check_scenario(scenario, target).empty()) return 0;

  host::Options options;
  auto world = host::make_world(options, demo);
  std::ostringstream sink;
  sim::Transcript transcript(sink, sim::Format::text, false, world->clock().frame_step());
  sim::Recorder recorder(*world, transcript);
  sim::Runner runner(*world, transcript);
  if (!world->start(0)) broken("the home scene does not load");
  const sim::RunResult result = runner.run(scenario);
  if (!result.refused.empty()) broken("a checked scene file was refused");
  if (result.expectations_held < 0 || result.expectations_failed < 0) broken("counts went wrong");
  if (world->clock().frame() > static_cast<std::uint64_t>(most_frames) + 1) broken("ran too long");
  return 0;
}
