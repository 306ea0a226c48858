// Case sizes. The smoke test (PLINTH_BENCH_SMOKE set) runs each case once in every build, the
// sanitizer one too, so it keeps only the two smallest sizes of a case.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

namespace bench {

inline bool smoke_run() {
  return std::getenv("PLINTH_BENCH_SMOKE") != nullptr;
}

/// For Apply(): one argument per size, smallest first, less all but two in a smoke run.
template <std::int64_t... Sizes>
void sizes(benchmark::internal::Benchmark* b) {
  int kept = 0;
  for (std::int64_t n : {Sizes...})
    if (!smoke_run() || kept++ < 2) b->Arg(n);
}

}  // namespace bench
