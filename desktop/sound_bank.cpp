/*
 * Turns a clip name into float stereo samples at the output rate and keeps the result, so later
 * requests for that name share one buffer. A request tries the cache, then the files in the
 * folder, and everything decoded passes through one converter whatever its format. If no samples
 * come out, a tone computed from the name takes their place. The outcome is cached either way, so
 * a failed file is not read again. The cache has no lock, so calls to clip on one bank must not
 * overlap.
 */
#include "desktop/sound_bank.hpp"

#include <SDL.h>
#include <fmt/format.h>
#include <stb_vorbis.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace desktop {

namespace {

// Converts interleaved samples of any SDL format to float stereo at `rate`. (SDL's audio stream
// drops the end of a large buffer it resamples in one go; the one-shot converter keeps it.)
bool convert(SDL_AudioFormat format, int channels, int from_rate, const void* data,
             std::size_t bytes, int rate, Pcm& out, std::string& why) {
  SDL_AudioCVT cvt;
  // A result of 0 only means that the format already matches; the conversion below then leaves the
  // data as it is and still sets len_cvt.
  if (SDL_BuildAudioCVT(&cvt, format, static_cast<Uint8>(channels), from_rate, AUDIO_F32SYS, 2,
                        rate) < 0) {
    why = SDL_GetError();
    return false;
  }
  // SDL converts in place, so the buffer needs room for the largest stage: 100 bytes of 16-bit
  // mono already at the target rate grow to 400 as float stereo.
  std::vector<Uint8> buffer(bytes * static_cast<std::size_t>(cvt.len_mult));
  std::memcpy(buffer.data(), data, bytes);
  cvt.buf = buffer.data();
  cvt.len = static_cast<int>(bytes);
  if (SDL_ConvertAudio(&cvt) != 0) {
    why = SDL_GetError();
    return false;
  }
  out.samples.resize(static_cast<std::size_t>(cvt.len_cvt) / sizeof(float));
  std::memcpy(out.samples.data(), buffer.data(), out.samples.size() * sizeof(float));
  return true;
}

}  // namespace

SoundBank::SoundBank(std::filesystem::path folder, int rate, Note note)
    : folder_(std::move(folder)), rate_(rate), note_(std::move(note)) {}

std::string SoundBank::snake_case(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    // Each capital starts a word unless it is first or follows an underscore: "Sea_Shanty" gives
    // "sea_shanty", but "ABTest" gives "a_b_test".
    if (std::isupper(c)) {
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
  // FNV-1a, written out so that a name keeps its pitch on every run, which std::hash does not
  // promise.
  std::uint64_t hash = 14695981039346656037ull;
  for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  const double pitch = notes[hash % std::size(notes)];
  const auto frames = static_cast<std::size_t>(1.2 * rate);
  Pcm pcm;
  pcm.source = "tone";
  pcm.samples.resize(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    // The 5 ms rise avoids a click at the start. The decay is down to about 1.5% at 1.2 s, where
    // the samples end.
    const double envelope = std::min(1.0, t / 0.005) * std::exp(-3.5 * t);
    const double w = 2.0 * std::numbers::pi * pitch * t;
    const double v =
        0.25 * envelope * (std::sin(w) + 0.4 * std::sin(2.0 * w) + 0.15 * std::sin(3.0 * w));
    pcm.samples[2 * i] = pcm.samples[2 * i + 1] = static_cast<float>(v);
  }
  return pcm;
}

bool SoundBank::decode(const std::filesystem::path& file, int rate, Pcm& out, std::string& why) {
  out.source = file.string();
  // The comparison is case-sensitive, and any other extension goes to the WAV loader.
  if (file.extension() == ".ogg") {
    int channels = 0;
    int from_rate = 0;
    short* data = nullptr;
    const int frames = stb_vorbis_decode_filename(file.c_str(), &channels, &from_rate, &data);
    if (frames <= 0 || !data || channels <= 0) {
      std::free(data);
      why = "not an Ogg Vorbis file stb_vorbis can decode";
      return false;
    }
    const bool ok = convert(
        AUDIO_S16SYS, channels, from_rate, data,
        static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels) * 2, rate, out, why);
    std::free(data);
    return ok;
  }
  SDL_AudioSpec spec{};
  Uint8* data = nullptr;
  Uint32 bytes = 0;
  if (!SDL_LoadWAV(file.c_str(), &spec, &data, &bytes)) {
    why = SDL_GetError();
    return false;
  }
  const bool ok = convert(spec.format, spec.channels, spec.freq, data, bytes, rate, out, why);
  SDL_FreeWAV(data);
  return ok;
}

std::shared_ptr<const Pcm> SoundBank::clip(std::string_view name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  auto pcm = std::make_shared<Pcm>();
  std::string why = "no sound file";
  bool found = false;
  const std::string snake = snake_case(name);
  // The first file that exists settles the matter: if SeaShanty.ogg fails to decode, SeaShanty.wav
  // is not tried.
  for (const std::string& base : {std::string(name), snake}) {
    for (const char* extension : {".ogg", ".wav"}) {
      const std::filesystem::path file = folder_ / (base + extension);
      // With an error code, a missing or unreadable folder counts as no file instead of throwing.
      std::error_code error;
      if (found || !std::filesystem::is_regular_file(file, error)) continue;
      found = true;
      if (!decode(file, rate_, *pcm, why)) {
        why = fmt::format("{}: {}", file.string(), why);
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
  clips_.emplace(std::string(name), pcm);
  return pcm;
}

}  // namespace desktop
