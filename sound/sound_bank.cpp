/*
 * Finds, decodes and caches the samples of named clips. A call to clip() goes through the cache,
 * file_of for a path, decode for the samples and, where rates differ, the resampler; a refusal at
 * any step ends in a tone. Refusals travel as engine::Result values, and clip turns them into the
 * text of the note. The static functions keep no state, while clip and forget share the cache
 * without a lock, so calls on one bank must not overlap.
 */
#include "sound/sound_bank.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <new>
#include <numbers>
#include <optional>
#include <system_error>
#include <vector>

#include "sound/sound_decoders.hpp"

namespace sound {

namespace {

// The file's bytes, if it is a regular file no larger than a sound may be.
engine::Result<std::vector<unsigned char>> read_file(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return engine::fail("it is not a file");
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error) return engine::fail("it cannot be read");
  // Checked before the allocation, so an oversized file costs no memory. The limit of 64 << 20
  // bytes, shifted back by 20, prints as 64.
  if (size > max_sound_file_bytes)
    return engine::fail(
        fmt::format("it is larger than the {} MiB a sound may be", max_sound_file_bytes >> 20));
  std::ifstream in(file, std::ios::binary);
  if (!in) return engine::fail("it cannot be read");
  std::vector<unsigned char> bytes;
  try {
    bytes.resize(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    return engine::fail("there is not the memory to read it");
  }
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file that shrank since its size was taken is read as far as it goes.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  // A short read sets the end and fail bits but not the bad bit, so a file that shrank passes here
  // and only a real read error is refused.
  if (in.bad()) return engine::fail("it cannot be read");
  return bytes;
}

}  // namespace

SoundBank::SoundBank(std::filesystem::path folder, int rate, Note note, Resampler resample)
    : folder_(std::move(folder)),
      rate_(rate),
      note_(std::move(note)),
      resample_(std::move(resample)) {}

// Each capital gets an underscore before it unless it comes first or follows one, so a run of
// capitals is split: "ARMap" gives "a_r_map".
std::string SoundBank::snake_case(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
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
  // FNV-1a gives a name the same pitch in every build, which std::hash does not promise; the
  // multiplication is meant to wrap.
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
    // The 5 ms ramp from zero avoids a click at the start, and the decay has reached exp(-4.2),
    // about 1.5%, when the 1.2 s run out. The partials sum to at most 1.55, so samples stay below
    // 0.25 * 1.55 = 0.39.
    const double envelope = std::min(1.0, t / 0.005) * std::exp(-3.5 * t);
    const double w = 2.0 * std::numbers::pi * pitch * t;
    const double v =
        0.25 * envelope * (std::sin(w) + 0.4 * std::sin(2.0 * w) + 0.15 * std::sin(3.0 * w));
    pcm.samples[2 * i] = pcm.samples[2 * i + 1] = static_cast<float>(v);
  }
  return pcm;
}

engine::Result<Pcm> SoundBank::decode(const std::filesystem::path& file, double seconds) {
  const auto named = [&](engine::Failure refusal) {
    for (engine::Error& e : refusal.errors) e.file = file.string();
    return refusal;
  };
  auto bytes = read_file(file);
  if (!bytes) return named(bytes.failure());
  auto pcm = file.extension() == ".ogg" ? read_ogg(*bytes, seconds) : read_wav(*bytes, seconds);
  if (!pcm) return named(pcm.failure());
  pcm->source = file.string();
  return pcm;
}

engine::Result<std::optional<std::filesystem::path>> SoundBank::file_of(
    const std::filesystem::path& folder, std::string_view name) {
  // The explicit length of 3 keeps the null character in the set, where a plain literal would end
  // at it.
  if (name.empty() || name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos)
    return engine::fail("a sound's name must not be empty or hold a path");
  std::optional<std::filesystem::path> found;
  for (const std::string& base : {std::string(name), snake_case(name)}) {
    for (const char* extension : {".ogg", ".wav"}) {
      const std::filesystem::path file = folder / (base + extension);
      std::error_code error;
      // Anything of the name is the clip's file: one that is not a file is refused as such.
      if (!found && std::filesystem::exists(file, error)) found = file;
    }
  }
  if (!found) return found;
  // Links are resolved on both sides and the file's parent must be the folder itself, so a link
  // into a subfolder is refused too. The second call resets the error, but a failed first one
  // leaves an empty path that no parent equals.
  std::error_code error;
  const std::filesystem::path inside = std::filesystem::canonical(folder, error);
  const std::filesystem::path real = std::filesystem::canonical(*found, error);
  if (error || real.parent_path() != inside)
    return engine::fail("it is a link that leads out of the sounds folder", "", found->string());
  return found;
}

std::shared_ptr<const Pcm> SoundBank::clip(std::string_view name, double length) {
  // The length counts only when the clip is decoded: a later call with another length gets the
  // samples already kept.
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  const auto file = file_of(folder_, name);
  const std::optional<std::filesystem::path> found = file ? *file : std::nullopt;
  std::shared_ptr<Pcm> pcm;
  std::string why = file ? "no sound file" : file.error().text();
  if (found) {
    auto decoded = decode(*found, allowed_seconds(length));
    if (decoded && resample_ && decoded->rate != rate_) {
      if (auto brought = resample_(*decoded, rate_); !brought)
        decoded = engine::fail(brought.error().message, "", found->string());
    }
    if (decoded)
      pcm = std::make_shared<Pcm>(std::move(*decoded));
    else
      why = decoded.error().text();
  }
  if (!pcm) {
    if (note_)
      note_(
          fmt::format("The sound \"{}\" plays as a tone ({} in {}).", name, why, folder_.string()));
    pcm = std::make_shared<Pcm>(tone(name, rate_));
  }
  // Tones are kept as well, so a missing or broken file is not tried or noted again until forget()
  // drops the entry.
  clips_.emplace(std::string(name), pcm);
  return pcm;
}

void SoundBank::forget(std::string_view name) {
  // Holders of the shared pointer keep their samples; only the bank's own reference goes.
  if (auto it = clips_.find(name); it != clips_.end()) clips_.erase(it);
}

}  // namespace sound
