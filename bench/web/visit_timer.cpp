// The built-in visit played whole, again and again, in one process: the same program natively
// and under node, so that scripts/bench-web can set the two side by side in one run. After a
// warm-up block (node compiles the module's hot code on the way), each block prints the median
// wall-clock time of its visits:
//   block 1: 1234567 ns per visit
//
//   plinth_visit_timer [BLOCKS] [VISITS_PER_BLOCK]      (default 5 and 20)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <variant>
#include <vector>

#include "content/build_list_file.hpp"
#include "sim/builtin_visit.hpp"
#include "sim/recorder.hpp"
#include "sim/runner.hpp"
#include "sim/scenario.hpp"
#include "sim/session.hpp"
#include "sim/transcript.hpp"

namespace {

int count_from(const char* text, int fallback) {
  const int n = text ? std::atoi(text) : 0;
  return n > 0 ? n : fallback;
}

}  // namespace

int main(int argc, char** argv) {
  const int blocks = count_from(argc > 1 ? argv[1] : nullptr, 5);
  const int visits = count_from(argc > 2 ? argv[2] : nullptr, 20);
  sim::register_everything();
  sim::Options options;
  options.content = sim::default_content_folder();
  content::BuildListFile list;
  auto parsed = sim::parse_scenario(sim::builtin_visit(), "built-in visit");
  if (!sim::check_content(options.content, list).empty() ||
      !std::holds_alternative<sim::Scenario>(parsed)) {
    std::fprintf(stderr, "the content or the built-in visit was refused\n");
    return 2;
  }
  const auto& visit = std::get<sim::Scenario>(parsed);
  auto play = [&] {
    std::ostringstream sink;
    const auto start = std::chrono::steady_clock::now();
    auto world = sim::make_world(options, list);
    sim::Transcript transcript(sink, sim::Format::text, false, world->clock().frame_step());
    sim::Recorder recorder(*world, transcript);
    sim::Runner runner(*world, transcript);
    if (world->start(0)) runner.run(visit);
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
        .count();
  };
  for (int i = 0; i < visits; ++i) play();  // warm-up
  for (int b = 1; b <= blocks; ++b) {
    std::vector<double> times;
    for (int i = 0; i < visits; ++i) times.push_back(play());
    std::nth_element(times.begin(), times.begin() + visits / 2, times.end());
    std::printf("block %d: %.0f ns per visit\n", b, times[static_cast<std::size_t>(visits / 2)]);
  }
  return 0;
}
