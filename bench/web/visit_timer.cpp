// The built-in visit played whole, again and again, in one process: the same program natively
// and under node, so that scripts/bench-web can set the two side by side in one run. After a
// warm-up block (node compiles the module's hot code on the way), each block prints the median
// wall-clock time of its visits:
//   block 1: 1234567 ns per visit
//
//   plinth_visit_timer [BLOCKS] [VISITS_PER_BLOCK]      (default 5 and 20)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/support/visit_run.hpp"
#include "sim/command_line/builtin_visit.hpp"

namespace {

int count_from(const char* text, int fallback) {
  const int n = text ? std::atoi(text) : 0;
  return n > 0 ? n : fallback;
}

}  // namespace

int main(int argc, char** argv) {
  const int blocks = count_from(argc > 1 ? argv[1] : nullptr, 5);
  const int visits = count_from(argc > 2 ? argv[2] : nullptr, 20);
  const bench::VisitRun run(sim::builtin_visit());
  if (!run.ok()) {
    std::fprintf(stderr, "the content or the built-in visit was refused\n");
    return 2;
  }
  auto play = [&] { return run.play_once().wall_seconds * 1e9; };
  for (int i = 0; i < visits; ++i) play();  // warm-up
  for (int b = 1; b <= blocks; ++b) {
    std::vector<double> times;
    for (int i = 0; i < visits; ++i) times.push_back(play());
    std::nth_element(times.begin(), times.begin() + visits / 2, times.end());
    std::printf("block %d: %.0f ns per visit\n", b, times[static_cast<std::size_t>(visits / 2)]);
  }
  return 0;
}
