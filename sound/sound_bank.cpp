/*
 * Finds, decodes and caches the samples behind clip names. A lookup goes from the cache to the
 * folder, then through the decoder for the file's extension and the optional resampler; if no
 * samples come out of that, a synthetic tone takes their place. The decoders turn their input into
 * interleaved stereo floats, whatever its channel count, and report failure through a bool and a
 * reason that ends up in the note. The result, tone or file, stays cached under the requested name
 * until it is forgotten.
 */
#include "sound/sound_bank.hpp"

#include <fmt/format.h>

// Natively stb's parts come compiled in Debian's libstb; the web build compiles them once in
// compat/web/header_libraries.cpp.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>

namespace sound {

namespace {

// Reads `count` bytes, least significant first, starting from the last: 44 AC 00 00 becomes
// 0xAC44, or 44100. The caller must make sure that the bytes are there.
std::uint32_t little(std::span<const unsigned char> bytes, std::size_t at, int count) {
  std::uint32_t v = 0;
  for (int i = count - 1; i >= 0; --i) v = (v << 8) | bytes[at + static_cast<std::size_t>(i)];
  return v;
}

// Compares four bytes without a bounds check, so the caller makes sure that they exist.
bool named(std::span<const unsigned char> bytes, std::size_t at, const char* id) {
  return std::memcmp(bytes.data() + at, id, 4) == 0;
}

// One sample of a WAV's data as -1..1.
float wav_sample(std::span<const unsigned char> data, std::size_t at, int bits, bool floating) {
  switch (bits) {
    case 8:
      // 8-bit samples are unsigned with silence at 128: 0 becomes -1, 128 becomes 0 and 255 about
      // 0.99.
      return (static_cast<float>(data[at]) - 128.0f) / 128.0f;
    case 16:
      return static_cast<float>(static_cast<std::int16_t>(little(data, at, 2))) / 32768.0f;
    case 24: {
      // Sign-extended from the top of 32 bits.
      const auto v = static_cast<std::int32_t>(little(data, at, 3) << 8) >> 8;
      return static_cast<float>(v) / 8388608.0f;
    }
    default: {
      // Only 32-bit samples get here, as read_wav refuses the other sizes. Float samples are
      // passed on as stored, without clamping to -1..1.
      const std::uint32_t v = little(data, at, 4);
      if (floating) {
        float f = 0.0f;  // the web build's C++ library has no std::bit_cast
        std::memcpy(&f, &v, sizeof f);
        return f;
      }
      return static_cast<float>(static_cast<double>(static_cast<std::int32_t>(v)) / 2147483648.0);
    }
  }
}

}  // namespace

SoundBank::SoundBank(std::filesystem::path folder, int rate, Note note, Resampler resample)
    : folder_(std::move(folder)),
      rate_(rate),
      note_(std::move(note)),
      resample_(std::move(resample)) {}

std::string SoundBank::snake_case(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (std::isupper(c)) {
      // Each capital after the first character gets an underscore unless one is already there:
      // "ABTest" becomes "a_b_test", and "Sea_Shanty" becomes "sea_shanty".
      if (i > 0 && name[i - 1] != '_') out += '_';
      out += static_cast<char>(std::tolower(c));
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

Pcm SoundBank::tone(std::string_view name, int rate) {
  // A pentatonic note over three octaves chosen by the name, with two overtones, dying away
  // over a second.
  constexpr double notes[] = {196.00, 220.00, 261.63, 293.66, 329.63,  392.00,  440.00, 523.25,
                              587.33, 659.25, 783.99, 880.00, 1046.50, 1174.66, 1318.51};
  // FNV-1a over the name's bytes. The pitch depends on nothing else, so a clip sounds the same in
  // every run and on every host; two names may still share one of the 15 notes.
  std::uint64_t hash = 14695981039346656037ull;
  for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  const double pitch = notes[hash % std::size(notes)];
  const auto frames = static_cast<std::size_t>(1.2 * rate);
  Pcm pcm;
  pcm.source = "tone";
  pcm.rate = rate;
  pcm.samples.resize(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    // Rises over 5 ms, since a sudden start would click, then decays to about 3% after one second.
    const double envelope = std::min(1.0, t / 0.005) * std::exp(-3.5 * t);
    const double w = 2.0 * std::numbers::pi * pitch * t;
    // The three partials add up to at most 1.55, so a sample stays below 0.39 and cannot clip.
    const double v =
        0.25 * envelope * (std::sin(w) + 0.4 * std::sin(2.0 * w) + 0.15 * std::sin(3.0 * w));
    pcm.samples[2 * i] = pcm.samples[2 * i + 1] = static_cast<float>(v);
  }
  return pcm;
}

// Walks the chunks first and decodes afterwards, so the format and data chunks may come in either
// order. `out` is written only once every check has passed.
bool SoundBank::read_wav(std::span<const unsigned char> bytes, Pcm& out, std::string& why) {
  if (bytes.size() < 12 || !named(bytes, 0, "RIFF") || !named(bytes, 8, "WAVE")) {
    why = "not a RIFF WAVE file";
    return false;
  }
  bool has_format = false;
  std::uint32_t format = 0;
  std::uint32_t channels = 0;
  std::uint32_t rate = 0;
  std::uint32_t bits = 0;
  std::span<const unsigned char> data;
  bool has_data = false;
  // 64 bits: a chunk's stated length may run past the file, and past a 32-bit size_t.
  std::uint64_t at = 12;
  while (at + 8 <= bytes.size()) {
    const auto start = static_cast<std::size_t>(at);
    const std::uint32_t length = little(bytes, start + 4, 4);
    const std::size_t body = start + 8;
    // The part of the chunk that the file really holds. A data chunk whose stated length runs past
    // the end is read as far as it goes.
    const std::size_t present =
        static_cast<std::size_t>(std::min<std::uint64_t>(length, bytes.size() - body));
    if (named(bytes, start, "fmt ")) {
      // The fields read below end at byte 16 of the chunk.
      if (present < 16) {
        why = "its format chunk is cut short";
        return false;
      }
      has_format = true;
      format = little(bytes, body, 2);
      channels = little(bytes, body + 2, 2);
      rate = little(bytes, body + 4, 4);
      bits = little(bytes, body + 14, 2);
      // The extensible format names its encoding in the first two bytes of its subformat.
      if (format == 0xfffe && present >= 26) format = little(bytes, body + 24, 2);
    } else if (named(bytes, start, "data") && !has_data) {
      // Only the first data chunk is played; later ones are skipped.
      has_data = true;
      data = bytes.subspan(body, present);
    }
    // Chunks are padded to an even length: a body at 20 with length 5 puts the next header at 26.
    // The stated length is used here, not the clipped one, so an overlong chunk ends the loop.
    at = static_cast<std::uint64_t>(body) + length + (length & 1u);
  }
  if (!has_format) {
    why = "it has no format chunk";
    return false;
  }
  if (!has_data) {
    why = "it has no data chunk";
    return false;
  }
  const bool integer = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  const bool floating = format == 3 && bits == 32;
  if (!integer && !floating) {
    why =
        fmt::format("its encoding (format {}, {} bits) is not integer or float PCM", format, bits);
    return false;
  }
  // Zero channels would make the frame size 0 and the division below invalid; the upper limit on
  // the rate also keeps it within an int.
  if (channels == 0 || rate == 0 || rate > 1'000'000) {
    why = fmt::format("it names {} channels at {} frames a second", channels, rate);
    return false;
  }
  const std::size_t sample_bytes = bits / 8;
  const std::size_t frame_bytes = sample_bytes * channels;
  // Whole frames only: 1003 bytes of 16-bit stereo make 250 frames, and the last 3 bytes are
  // dropped.
  const std::size_t frames = data.size() / frame_bytes;
  if (frames == 0) {
    why = "it holds no samples";
    return false;
  }
  out.rate = static_cast<int>(rate);
  out.samples.resize(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    const std::size_t frame = i * frame_bytes;
    const float left = wav_sample(data, frame, static_cast<int>(bits), floating);
    // Mono goes to both sides; channels beyond the second are ignored.
    const float right =
        channels > 1 ? wav_sample(data, frame + sample_bytes, static_cast<int>(bits), floating)
                     : left;
    out.samples[2 * i] = left;
    out.samples[2 * i + 1] = right;
  }
  return true;
}

bool SoundBank::read_ogg(std::span<const unsigned char> bytes, Pcm& out, std::string& why) {
  int channels = 0;
  int rate = 0;
  short* data = nullptr;
  // stb_vorbis takes the length as an int, so a larger input is refused before the cast.
  const int frames = bytes.size() > 0x7fffffffu
                         ? -1
                         : stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()),
                                                    &channels, &rate, &data);
  if (frames <= 0 || !data || channels <= 0 || rate <= 0) {
    // The decoder allocates the buffer with malloc and leaves it to the caller, so both ways out
    // free it; free accepts null.
    std::free(data);
    why = "not an Ogg Vorbis file stb_vorbis can decode";
    return false;
  }
  const auto count = static_cast<std::size_t>(frames);
  const auto stride = static_cast<std::size_t>(channels);
  out.rate = rate;
  out.samples.resize(count * 2);
  for (std::size_t i = 0; i < count; ++i) {
    const float left = static_cast<float>(data[i * stride]) / 32768.0f;
    out.samples[2 * i] = left;
    out.samples[2 * i + 1] =
        stride > 1 ? static_cast<float>(data[i * stride + 1]) / 32768.0f : left;
  }
  std::free(data);
  return true;
}

bool SoundBank::decode(const std::filesystem::path& file, Pcm& out, std::string& why) {
  out.source = file.string();
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  // The iterators read through the stream buffer and do not set the stream's own state, so this
  // catches a file that did not open.
  if (!in && !in.eof()) {
    why = "it cannot be read";
    return false;
  }
  // The extension is compared exactly, so anything but ".ogg" goes to the WAV reader.
  return file.extension() == ".ogg" ? read_ogg(bytes, out, why) : read_wav(bytes, out, why);
}

std::shared_ptr<const Pcm> SoundBank::clip(std::string_view name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  auto pcm = std::make_shared<Pcm>();
  std::string why = "no sound file";
  bool found = false;
  const std::string snake = snake_case(name);
  for (const std::string& base : {std::string(name), snake}) {
    for (const char* extension : {".ogg", ".wav"}) {
      const std::filesystem::path file = folder_ / (base + extension);
      std::error_code error;
      // The first file that exists decides, even if it fails to decode: a broken SeaShanty.ogg
      // gives a tone although SeaShanty.wav may be fine. The error_code overload keeps an
      // unreadable path from throwing.
      if (found || !std::filesystem::is_regular_file(file, error)) continue;
      found = true;
      // The resampler runs only when the rates differ; without one the sound keeps its file's
      // rate.
      const bool ok = decode(file, *pcm, why) &&
                      (!resample_ || pcm->rate == rate_ || resample_(*pcm, rate_, why));
      if (!ok) {
        why = fmt::format("{}: {}", file.string(), why);
        // A failed resampling may leave samples behind; emptying them is what selects the tone
        // below.
        pcm->samples.clear();
      }
    }
  }
  if (pcm->samples.empty()) {
    if (note_)
      note_(
          fmt::format("The sound \"{}\" plays as a tone ({} in {}).", name, why, folder_.string()));
    *pcm = tone(name, rate_);
  }
  // Tones are cached too, so a file added later is not noticed until the clip is forgotten.
  clips_.emplace(std::string(name), pcm);
  return pcm;
}

void SoundBank::forget(std::string_view name) {
  // Anyone still holding the shared pointer keeps the samples alive.
  if (auto it = clips_.find(name); it != clips_.end()) clips_.erase(it);
}

}  // namespace sound
