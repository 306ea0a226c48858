// The decoders of the sound bank, for files from anyone: each refuses what it cannot read with
// the place and the reason, and bounds its work by what the caller allows before it allocates,
// so that no file, however small, makes a clip longer than its scene says or at a rate no
// resampler should meet. Nothing throws; running out of memory is a refusal too.
#pragma once

#include <cstddef>
#include <span>

#include "engine/core/result.hpp"
#include "sound/pcm.hpp"

namespace sound {

/// The rates a sound file may have, frames a second; others are refused.
inline constexpr int min_rate = 8'000;
inline constexpr int max_rate = 192'000;
/// The longest a clip may last, whatever its scene says.
inline constexpr double max_clip_seconds = 600.0;
/// The largest sound file read.
inline constexpr std::size_t max_sound_file_bytes = 64u << 20;

/// How long a clip of the authored `length` may sound: a little longer, for encoders' padding.
double allowed_seconds(double length);

/// Decodes a RIFF WAVE file's bytes (integer PCM of 8, 16, 24 or 32 bits, or 32-bit float) that
/// lasts no longer than `seconds`.
engine::Result<Pcm> read_wav(std::span<const unsigned char> bytes, double seconds);
/// Decodes an Ogg Vorbis file's bytes that lasts no longer than `seconds`.
engine::Result<Pcm> read_ogg(std::span<const unsigned char> bytes, double seconds);

}  // namespace sound
