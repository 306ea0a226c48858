// The generator's only source of variation: a seeded Mersenne Twister, whose output sequence the
// C++ standard fixes, mapped to numbers by hand because the standard distributions are not
// the same on every library.
#pragma once

#include <cstdint>
#include <random>

namespace assetgen {

class Random {
 public:
  explicit Random(std::uint32_t seed) : engine_(seed) {}

  /// Uniform in [0, 1).
  float unit() { return static_cast<float>(engine_() >> 8) * (1.0f / 16777216.0f); }
  /// Uniform in [low, high).
  float range(float low, float high) { return low + (high - low) * unit(); }
  /// Uniform integer in [0, count); count must be positive.
  int below(int count) { return static_cast<int>(engine_() % static_cast<std::uint32_t>(count)); }
  /// Uniform in [-1, 1), for noise.
  float signed_unit() { return unit() * 2.0f - 1.0f; }

 private:
  std::mt19937 engine_;
};

}  // namespace assetgen
