// The sounds behind the app's clips, decoded once into 32-bit float stereo, for every host that
// plays them (the desktop window, the phone's browser), so that each plays the same samples. A
// clip named "SeaShanty" is looked for in the sounds folder as SeaShanty.ogg, SeaShanty.wav,
// sea_shanty.ogg and sea_shanty.wav: Ogg Vorbis through stb_vorbis, WAV through our own reader.
// A sound keeps its file's rate unless the host gives a resampler to its output's. A clip with no
// file, or with a file that does not decode, sounds as a short bell tone of its own pitch, so
// that every sound the app plays is heard; the reason is noted once per clip.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sound {

struct Pcm {
  std::vector<float> samples;  // interleaved left, right
  int rate = 0;                // frames per second
  std::string source;          // the file, or "tone"
  std::size_t frames() const { return samples.size() / 2; }
};

class SoundBank {
 public:
  using Note = std::function<void(const std::string&)>;
  /// Brings a decoded sound to `rate`; false and the reason in `why` when it cannot.
  using Resampler = std::function<bool(Pcm& pcm, int rate, std::string& why)>;

  /// Tones are made at `rate`; with a resampler, every file's sound is brought to it too.
  SoundBank(std::filesystem::path folder, int rate, Note note, Resampler resample = {});

  /// The sound of the clip, decoded on first use; never null.
  std::shared_ptr<const Pcm> clip(std::string_view name);

  /// Lets go of the clip's samples, for a host that keeps its own copy; a later use decodes it
  /// again.
  void forget(std::string_view name);

  /// "SeaShanty" -> "sea_shanty".
  static std::string snake_case(std::string_view name);
  /// The bell tone that stands for a clip without a file.
  static Pcm tone(std::string_view name, int rate);
  /// Decodes a file (by its extension) at its own rate into `out`; on failure, false and the
  /// reason in `why`.
  static bool decode(const std::filesystem::path& file, Pcm& out, std::string& why);
  /// Decodes a RIFF WAVE file's bytes: integer PCM of 8, 16, 24 or 32 bits, or 32-bit float.
  static bool read_wav(std::span<const unsigned char> bytes, Pcm& out, std::string& why);
  /// Decodes an Ogg Vorbis file's bytes.
  static bool read_ogg(std::span<const unsigned char> bytes, Pcm& out, std::string& why);

 private:
  std::filesystem::path folder_;
  int rate_;
  Note note_;
  Resampler resample_;
  std::map<std::string, std::shared_ptr<const Pcm>, std::less<>> clips_;
};

}  // namespace sound
