// Fuzzes the sound bank's decoders with files from anyone: an Ogg Vorbis stream (by its capture
// pattern) through libvorbisfile, anything else as a WAV, each bounded by a clip of 8 s as a
// scene authors it. A sound that decodes lasts no longer than allowed, at a rate in range, with
// every sample finite and within -1..1; anything else is a refusal that says where and why.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "fuzz/fuzz_verdict.hpp"
#include "sound/sound_decoders.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const unsigned char> bytes(data, size);
  const double seconds = sound::allowed_seconds(8.0);
  const bool ogg = size >= 4 && std::memcmp(data, "OggS", 4) == 0;
  const auto decoded = ogg ? sound::read_ogg(bytes, seconds) : sound::read_wav(bytes, seconds);
  if (!decoded) {
    if (decoded.error().message.empty()) std::abort();
    fuzz::refuse(decoded.error().message);
    return 0;
  }
  const sound::Pcm& pcm = *decoded;
  if (pcm.rate < sound::min_rate || pcm.rate > sound::max_rate) std::abort();
  if (pcm.samples.size() % 2 != 0 || pcm.frames() == 0) std::abort();
  if (static_cast<double>(pcm.frames()) > seconds * pcm.rate) std::abort();
  for (float s : pcm.samples)
    if (!std::isfinite(s) || s < -1.0f || s > 1.0f) std::abort();
  fuzz::accept();
  return 0;
}
