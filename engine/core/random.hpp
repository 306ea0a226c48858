// The seeded random generator. The same seed gives the same numbers on every platform: the
// engine is the standard Mersenne twister, whose output the language fixes, and the mapping to
// a range is our own because the standard distributions differ between libraries.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(std::uint32_t seed = 1) : engine_(seed) {}

  void reseed(std::uint32_t seed) { engine_.seed(seed); }

  /// A uniform integer in [low, high), high excluded; `low` when the range is empty.
  int range(int low, int high);

 private:
  std::mt19937 engine_;
};

}  // namespace engine
