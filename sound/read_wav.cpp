/*
 * Decodes a RIFF WAVE file held in memory into interleaved stereo floats. It first walks the
 * chunks, noting the format fields and where the sample data lies, then checks encoding, channels,
 * rate and length, and only then allocates and converts. Since nothing is converted during the
 * walk, the format and data chunks may come in either order.
 */
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include "sound/sound_decoders.hpp"

namespace sound {

namespace {

// Reads `count` bytes, at most 4, as a little-endian number by starting from the last: 34 12 gives
// 0x1234. It checks no bounds, so callers make sure that the bytes are there.
std::uint32_t little(std::span<const unsigned char> bytes, std::size_t at, int count) {
  std::uint32_t v = 0;
  for (int i = count - 1; i >= 0; --i) v = (v << 8) | bytes[at + static_cast<std::size_t>(i)];
  return v;
}

bool named(std::span<const unsigned char> bytes, std::size_t at, const char* id) {
  return std::memcmp(bytes.data() + at, id, 4) == 0;
}

// One sample of a WAV's data as -1..1.
float wav_sample(std::span<const unsigned char> data, std::size_t at, int bits, bool floating) {
  switch (bits) {
    case 8:
      // 8-bit samples are unsigned with silence at 128: 0 becomes -1, 128 becomes 0 and 255 about
      // 0.992.
      return (static_cast<float>(data[at]) - 128.0f) / 128.0f;
    case 16:
      return static_cast<float>(static_cast<std::int16_t>(little(data, at, 2))) / 32768.0f;
    case 24: {
      // Sign-extended from the top of 32 bits.
      const auto v = static_cast<std::int32_t>(little(data, at, 3) << 8) >> 8;
      // Divided by 2 to the 23rd, so the lowest value, bytes 00 00 80, becomes exactly -1.
      return static_cast<float>(v) / 8388608.0f;
    }
    default: {
      const std::uint32_t v = little(data, at, 4);
      if (floating) {
        float f = 0.0f;  // the web build's C++ library has no std::bit_cast
        std::memcpy(&f, &v, sizeof f);
        // A mixer adds what it is given: a NaN or an infinity would silence every voice.
        return std::isfinite(f) ? std::clamp(f, -1.0f, 1.0f) : 0.0f;
      }
      return static_cast<float>(static_cast<double>(static_cast<std::int32_t>(v)) / 2147483648.0);
    }
  }
}

}  // namespace

engine::Result<Pcm> read_wav(std::span<const unsigned char> bytes, double seconds) {
  // The size is tested first because named compares 4 bytes without looking at the length; 12
  // bytes cover both names.
  if (bytes.size() < 12 || !named(bytes, 0, "RIFF") || !named(bytes, 8, "WAVE"))
    return engine::fail("not a RIFF WAVE file");
  bool has_format = false;
  std::uint32_t format = 0;
  std::uint32_t channels = 0;
  std::uint32_t rate = 0;
  std::uint32_t bits = 0;
  std::span<const unsigned char> data;
  bool has_data = false;
  // 64 bits: a chunk's stated length may run past the file, and past a 32-bit size_t.
  std::uint64_t at = 12;
  // Goes on only while a full 8-byte chunk header, name and length, still fits.
  while (at + 8 <= bytes.size()) {
    const auto start = static_cast<std::size_t>(at);
    const std::uint32_t length = little(bytes, start + 4, 4);
    const std::size_t body = start + 8;
    // The part of the chunk that the file really holds. A data chunk whose length overstates the
    // file is thus played as far as it goes.
    const std::size_t present =
        static_cast<std::size_t>(std::min<std::uint64_t>(length, bytes.size() - body));
    if (named(bytes, start, "fmt ")) {
      if (present < 16) return engine::fail("it is cut short", "format chunk");
      has_format = true;
      format = little(bytes, body, 2);
      channels = little(bytes, body + 2, 2);
      rate = little(bytes, body + 4, 4);
      bits = little(bytes, body + 14, 2);
      // The extensible format names its encoding in the first two bytes of its subformat.
      if (format == 0xfffe && present >= 26) format = little(bytes, body + 24, 2);
    } else if (named(bytes, start, "data") && !has_data) {
      has_data = true;
      data = bytes.subspan(body, present);
    }
    // Chunks start at even offsets, so an odd length is followed by a pad byte: a chunk at 12 with
    // length 5 has its body at 20, and the next one starts at 26. The stated length is used, so
    // one that runs past the file ends the loop.
    at = static_cast<std::uint64_t>(body) + length + (length & 1u);
  }
  if (!has_format) return engine::fail("it has no format chunk");
  if (!has_data) return engine::fail("it has no data chunk");
  // From here on bits is 8, 16, 24 or 32, which keeps sample_bytes above zero and leaves
  // wav_sample's default case to 32 bits alone.
  const bool integer = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  const bool floating = format == 3 && bits == 32;
  if (!integer && !floating)
    return engine::fail(
        fmt::format("its encoding (format {}, {} bits) is not integer or float PCM", format, bits),
        "format chunk");
  if (channels == 0) return engine::fail("it names no channels", "format chunk");
  if (rate < static_cast<std::uint32_t>(min_rate) || rate > static_cast<std::uint32_t>(max_rate))
    return engine::fail(
        fmt::format("its rate is {} Hz; sounds may have {} to {} Hz", rate, min_rate, max_rate),
        "format chunk");
  const std::size_t sample_bytes = bits / 8;
  const std::size_t frame_bytes = sample_bytes * channels;
  // Rounds down, dropping an incomplete last frame: 10 bytes of 16-bit stereo, at 4 bytes a frame,
  // make 2 frames.
  const std::size_t frames = data.size() / frame_bytes;
  if (frames == 0) return engine::fail("it holds no samples", "data chunk");
  // A clip of exactly the allowed length passes: for 2 s at 44100 Hz, 88200 frames are accepted
  // and 88201 refused.
  if (static_cast<double>(frames) > seconds * rate)
    return engine::fail(fmt::format("it lasts {:.1f} s, longer than the {:.1f} s its clip allows",
                                    static_cast<double>(frames) / rate, seconds),
                        "data chunk");
  Pcm out;
  out.rate = static_cast<int>(rate);
  try {
    // Always two samples per frame, whatever the file's channel count, as the output is stereo.
    out.samples.resize(frames * 2);
  } catch (const std::bad_alloc&) {
    return engine::fail("there is not the memory to hold it", "data chunk");
  }
  for (std::size_t i = 0; i < frames; ++i) {
    const std::size_t frame = i * frame_bytes;
    const float left = wav_sample(data, frame, static_cast<int>(bits), floating);
    const float right =
        channels > 1 ? wav_sample(data, frame + sample_bytes, static_cast<int>(bits), floating)
                     : left;
    out.samples[2 * i] = left;
    out.samples[2 * i + 1] = right;
  }
  return out;
}

}  // namespace sound
