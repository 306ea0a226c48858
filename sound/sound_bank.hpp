// The sounds behind the app's clips, decoded once into 32-bit float stereo, for every host that
// plays them (the desktop window, the phone's browser), so that each plays the same samples. A
// clip named "SeaShanty" is looked for in the sounds folder as SeaShanty.ogg, SeaShanty.wav,
// sea_shanty.ogg and sea_shanty.wav: Ogg Vorbis through libvorbisfile, WAV through our own
// reader (sound/sound_decoders.hpp). Files come from anyone, so a decode is bounded: a clip
// lasts no longer than its scene says (with a margin), at a rate a player can play. A sound
// keeps its file's rate unless the host gives a resampler to its output's. A clip with no file,
// or with a file that does not decode, sounds as a short bell tone of its own pitch, so that
// every sound the app plays is heard; the reason is noted once per clip.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/result.hpp"
#include "sound/pcm.hpp"

namespace sound {

class SoundBank {
 public:
  using Note = std::function<void(const std::string&)>;
  /// Brings a decoded sound to `rate`, or refuses with the reason.
  using Resampler = std::function<engine::Result<void>(Pcm& pcm, int rate)>;

  /// Tones are made at `rate`; with a resampler, every file's sound is brought to it too.
  SoundBank(std::filesystem::path folder, int rate, Note note, Resampler resample = {});

  /// The sound of the clip, decoded on first use and no longer than `length` seconds (the
  /// clip's authored length) allows; never null.
  std::shared_ptr<const Pcm> clip(std::string_view name, double length);

  /// Lets go of the clip's samples, for a host that keeps its own copy; a later use decodes it
  /// again.
  void forget(std::string_view name);

  /// "SeaShanty" -> "sea_shanty".
  static std::string snake_case(std::string_view name);
  /// The bell tone that stands for a clip without a file.
  static Pcm tone(std::string_view name, int rate);
  /// Decodes a file (by its extension) at its own rate, refusing one that lasts longer than
  /// `seconds`; a refusal names the file.
  static engine::Result<Pcm> decode(const std::filesystem::path& file, double seconds);
  /// The file in `folder` that holds the clip's sound, or nothing when there is none (the clip
  /// sounds as its tone). A name that would reach out of the folder (a path, or a link that
  /// leads out) is refused.
  static engine::Result<std::optional<std::filesystem::path>> file_of(
      const std::filesystem::path& folder, std::string_view name);

 private:
  std::filesystem::path folder_;
  int rate_;
  Note note_;
  Resampler resample_;
  std::map<std::string, std::shared_ptr<const Pcm>, std::less<>> clips_;
};

}  // namespace sound
