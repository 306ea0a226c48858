// The sounds behind the app's clips, decoded once for the output's format (32-bit float stereo
// at its rate). A clip named "SeaShanty" is looked for in the sounds folder as SeaShanty.ogg,
// SeaShanty.wav, sea_shanty.ogg and sea_shanty.wav: Ogg Vorbis through stb_vorbis, WAV through
// SDL. A clip with no file, or with a file that does not decode, sounds as a short bell tone of
// its own pitch, so that every sound the app plays is heard; the reason is noted once per clip.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

struct Pcm {
  std::vector<float> samples;  // interleaved left, right
  std::string source;          // the file, or "tone"
  std::size_t frames() const { return samples.size() / 2; }
};

class SoundBank {
 public:
  using Note = std::function<void(const std::string&)>;

  SoundBank(std::filesystem::path folder, int rate, Note note);

  /// The sound of the clip, decoded on first use.
  std::shared_ptr<const Pcm> clip(std::string_view name);

  /// "SeaShanty" -> "sea_shanty".
  static std::string snake_case(std::string_view name);
  /// The bell tone that stands for a clip without a file.
  static Pcm tone(std::string_view name, int rate);
  /// Decodes a file (by its extension) into `out`; on failure, false and the reason in `why`.
  static bool decode(const std::filesystem::path& file, int rate, Pcm& out, std::string& why);

 private:
  std::filesystem::path folder_;
  int rate_;
  Note note_;
  std::map<std::string, std::shared_ptr<const Pcm>, std::less<>> clips_;
};

}  // namespace desktop
