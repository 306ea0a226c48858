#include "web/web_audio.hpp"

#include "web/page_host.hpp"

namespace web {

// Voices as the page plays them. A clip's samples are handed over on its first voice; the page
// keeps them, so the bank lets go of its copy.
class WebSound::PageVoices final : public sound::VoiceOutput {
 public:
  PageVoices(std::filesystem::path folder, Note note)
      : bank_(std::move(folder), tone_rate, std::move(note)) {}

  std::uint64_t start(const engine::SoundClip& clip, bool loop) override {
    auto it = clips_.find(clip.name);
    if (it == clips_.end()) {
      const std::shared_ptr<const sound::Pcm> pcm = bank_.clip(clip.name, clip.length);
      const Clip handed{static_cast<int>(clips_.size()) + 1, pcm->frames()};
      it = clips_.emplace(clip.name, handed).first;
      plinth_host_audio_clip(handed.id, it->first.c_str(), pcm->samples.data(),
                             static_cast<int>(pcm->frames()), pcm->rate);
      bank_.forget(clip.name);
    }
    const std::uint64_t voice = next_voice_++;
    plinth_host_audio_start(static_cast<double>(voice), it->second.id, loop ? 1 : 0);
    ++started_;
    return voice;
  }
  void pause(std::uint64_t voice, bool paused) override {
    plinth_host_audio_pause(static_cast<double>(voice), paused ? 1 : 0);
  }
  void stop(std::uint64_t voice) override { plinth_host_audio_stop(static_cast<double>(voice)); }

  std::size_t started() const { return started_; }
  long long frames(std::string_view clip) const {
    const auto it = clips_.find(clip);
    return it == clips_.end() ? -1 : static_cast<long long>(it->second.frames);
  }

 private:
  // Tones need a rate of their own; the page resamples them like any other sound.
  static constexpr int tone_rate = 48000;
  struct Clip {
    int id;
    std::size_t frames;
  };
  sound::SoundBank bank_;
  std::map<std::string, Clip, std::less<>> clips_;
  std::uint64_t next_voice_ = 1;
  std::size_t started_ = 0;
};

WebSound::WebSound(engine::World& world, std::filesystem::path folder, Note note)
    : voices_(std::make_unique<PageVoices>(std::move(folder), std::move(note))),
      follower_(world, *voices_) {}

WebSound::~WebSound() = default;

void WebSound::after_frame() {
  follower_.sync();
}

std::size_t WebSound::voices_started() const {
  return voices_->started();
}

long long WebSound::clip_frames(std::string_view clip) const {
  return voices_->frames(clip);
}

}  // namespace web
