#include "engine/core/random.hpp"

namespace engine {

int Random::range(int low, int high) {
  if (high <= low) return low;
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low);
  // Rejection keeps the draw exactly uniform: throw away the top partial bucket of 2^32.
  const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
  std::uint64_t draw = 0;
  do {
    draw = engine_();
  } while (draw >= limit);
  return static_cast<int>(low + static_cast<std::int64_t>(draw % span));
}

}  // namespace engine
