// Sound clips: a named stretch of sound of a known length, shared read-only by audio players.
//
// Guarantees: the length is finite and at least min_sound_length; make() clamps anything else
// with a logged error, so a player's time always has a finite end to run to.
#pragma once

#include <fmt/format.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/log.hpp"

namespace engine {

/// The shortest sound: zero, negative and non-finite lengths are clamped to it.
inline constexpr double min_sound_length = 0.001;

struct SoundClip {
  std::string name;
  double length = 1.0;  // seconds

  /// A shared clip; a length that is not a positive finite number is logged and clamped.
  static std::shared_ptr<const SoundClip> make(std::string name, double length, Log& log) {
    if (!std::isfinite(length) || length < min_sound_length) {
      log.error(fmt::format(
          "The sound clip \"{}\" has the length {}; it must be a positive number of seconds, so "
          "it is clamped to {} s.",
          name, length, min_sound_length));
      length = min_sound_length;
    }
    return std::make_shared<const SoundClip>(SoundClip{std::move(name), length});
  }
};

using SoundClipPtr = std::shared_ptr<const SoundClip>;

/// "Waves 12 s", or "none", for tools.
inline std::string setting_text(const SoundClipPtr& clip) {
  return clip ? fmt::format("{} {:g} s", clip->name, clip->length) : std::string("none");
}

}  // namespace engine
