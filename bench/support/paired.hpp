// Paired timing: a case's own code and its baseline run in alternating blocks inside one
// benchmark, so both see the same machine at the same moment; the figure that matters is their
// ratio, which holds on a shared, noisy machine where the absolute times do not.
//
// Counters of every paired case:
//   ours_ns, base_ns  median nanoseconds of one repetition, divided by `items` (per object,
//                     per sequence...), for ours and for the baseline;
//   ratio             median over blocks of ours / baseline (below 1: ours is faster).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

namespace bench {

namespace detail {

inline double median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  const auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
  std::nth_element(v.begin(), mid, v.end());
  return *mid;
}

template <class F>
double time_block_ns(F& f, std::int64_t reps) {
  const auto start = std::chrono::steady_clock::now();
  for (std::int64_t i = 0; i < reps; ++i) f();
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::nano>(end - start).count();
}

// Runs the benchmark's iterations, each one block of ours and one of the baseline, alternating
// which goes first; each callable returns the nanoseconds its block of `reps` repetitions took.
template <class OursBlock, class BaseBlock>
void alternate(benchmark::State& state, OursBlock&& ours, BaseBlock&& baseline, std::int64_t reps,
               double items) {
  std::vector<double> ours_ns;
  std::vector<double> base_ns;
  std::vector<double> ratios;
  bool ours_first = true;
  for (auto _ : state) {
    double o = 0.0;
    double b = 0.0;
    if (ours_first) {
      o = ours();
      b = baseline();
    } else {
      b = baseline();
      o = ours();
    }
    ours_first = !ours_first;
    ours_ns.push_back(o / static_cast<double>(reps));
    base_ns.push_back(b / static_cast<double>(reps));
    ratios.push_back(o / std::max(b, 1.0));
    state.SetIterationTime((o + b) * 1e-9);
  }
  state.counters["ours_ns"] = median(ours_ns) / items;
  state.counters["base_ns"] = median(base_ns) / items;
  state.counters["ratio"] = median(ratios);
}

}  // namespace detail

/// Blocks last about this long, so that reading the clock is lost in the noise.
inline constexpr double block_ns = 200'000.0;

/// Times `ours` and `baseline` (each one repetition of the measured work) in blocks of the same
/// repetition count, alternating which goes first, and reports the counters above. Register the
/// benchmark with UseManualTime().
template <class Ours, class Base>
void run_paired(benchmark::State& state, Ours&& ours, Base&& baseline, double items = 1.0) {
  // Warm both, then size the blocks on the faster of the two.
  ours();
  baseline();
  const double one =
      std::max(1.0, std::min(detail::time_block_ns(ours, 1), detail::time_block_ns(baseline, 1)));
  const auto reps =
      std::clamp<std::int64_t>(static_cast<std::int64_t>(block_ns / one), 1, std::int64_t{1} << 20);
  detail::alternate(
      state, [&] { return detail::time_block_ns(ours, reps); },
      [&] { return detail::time_block_ns(baseline, reps); }, reps, items);
}

/// As run_paired, for work too slow to repeat within a block and whose setup and clean-up
/// must stay out of the figures: each callable does one repetition and returns the
/// nanoseconds it measured.
template <class Ours, class Base>
void run_paired_self_timed(benchmark::State& state, Ours&& ours, Base&& baseline,
                           double items = 1.0) {
  ours();
  baseline();
  detail::alternate(state, ours, baseline, 1, items);
}

/// Nanoseconds that `f` takes, once.
template <class F>
double time_once_ns(F&& f) {
  return detail::time_block_ns(f, 1);
}

}  // namespace bench
