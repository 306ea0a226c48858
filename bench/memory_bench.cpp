// Memory: bytes and heap blocks per scene object (with one component, as in the peer case),
// per timed sequence waiting one frame, and per sculpture of the grown AR scene with and
// without the sculptures' models (the difference between two sizes of it, over the sculptures
// added, after a first world of the large size has come and gone). Counted exactly, not timed: the
// counters are per item: "bytes" (heap and pooled), "blocks" (heap blocks of their own) and
// "pooled" (places in the engine's pools, which cost no heap block each).
#include <benchmark/benchmark.h>

#include "bench/support/bench_world.hpp"
#include "bench/support/grown_harbour.hpp"
#include "bench/support/heap_count.hpp"
#include "bench/support/sizes.hpp"
#include "bench/support/waiter.hpp"

namespace bench {
namespace {

void report(benchmark::State& state, HeapUse used, double items) {
  state.counters["bytes"] = static_cast<double>(used.bytes) / items;
  state.counters["blocks"] = static_cast<double>(used.blocks) / items;
  state.counters["pooled"] = static_cast<double>(used.pooled) / items;
}

void BM_MemoryPerObject(benchmark::State& state) {
  constexpr int n = 10'000;
  for (auto _ : state) {
    BenchWorld w;
    const HeapCounting on;
    const HeapUse before = heap_use();
    for (int i = 0; i < n; ++i) w.scene().create_object("Object").add<Drifter>();
    w.world.step();
    report(state, heap_use() - before, n);
  }
}
BENCHMARK(BM_MemoryPerObject)->Iterations(1);

void BM_MemoryPerSequence(benchmark::State& state) {
  constexpr int n = 10'000;
  for (auto _ : state) {
    BenchWorld w([](engine::Scene& s) { s.create_object("Owner").add<Waiter>(); });
    Waiter& owner = *w.scene().find_first<Waiter>();
    w.world.step();
    const HeapCounting on;
    const HeapUse before = heap_use();
    for (int i = 0; i < n; ++i) owner.every_frame();
    w.world.step();
    report(state, heap_use() - before, n);
  }
}
BENCHMARK(BM_MemoryPerSequence)->Iterations(1);

// Argument 1: with the sculptures' models, 0: without them.
void BM_MemoryPerSculpture(benchmark::State& state) {
  const int small = 50;  // locations, two sculptures each
  const int large = smoke_run() ? 100 : 1'000;
  const Models models = state.range(0) != 0 ? Models::with : Models::without;
  for (auto _ : state) {
    // What a world leaves behind for the next (registries, shared assets, the handle table
    // grown to the large size) stays out, whatever ran before.
    (void)grown_harbour_world(large, models);
    const HeapCounting on;
    const HeapUse start = heap_use();
    auto a = grown_harbour_world(small, models);
    const HeapUse with_small = heap_use() - start;
    if (a) a->reset();
    const HeapUse again = heap_use();
    auto b = grown_harbour_world(large, models);
    const HeapUse with_large = heap_use() - again;
    if (!b) {
      state.SkipWithError(b.error().message.c_str());
      return;
    }
    report(state, with_large - with_small, 2.0 * (large - small));
  }
}
BENCHMARK(BM_MemoryPerSculpture)->Arg(1)->Arg(0)->Iterations(1);

}  // namespace
}  // namespace bench
