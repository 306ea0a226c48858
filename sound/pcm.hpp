// A decoded sound: float stereo at its own rate, as every host's mixer takes it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace sound {

struct Pcm {
  std::vector<float> samples;  // interleaved left, right
  int rate = 0;                // frames per second
  std::string source;          // the file, or "tone"
  std::size_t frames() const { return samples.size() / 2; }
};

}  // namespace sound
