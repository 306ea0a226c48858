// Seeded, repeatable noise for tests of filters: a reading's error, uniform in ±amplitude.
#pragma once

#include <cstdint>
#include <random>

namespace test_support {

class Jitter {
 public:
  explicit Jitter(std::uint32_t seed) : generator_(seed) {}
  double operator()(double amplitude) {
    return amplitude * (2.0 * static_cast<double>(generator_()) / 4294967295.0 - 1.0);
  }

 private:
  std::mt19937 generator_;
};

}  // namespace test_support
