#include <algorithm>
#include <cmath>

#include "sound/sound_decoders.hpp"

namespace sound {

double allowed_seconds(double length) {
  if (!std::isfinite(length) || length < 0.0) length = 0.0;
  // Encoders pad a clip to whole blocks and authors round; a second and a tenth more is plenty.
  return std::min(max_clip_seconds, length * 1.1 + 1.0);
}

}  // namespace sound
