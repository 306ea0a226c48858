#include "web/web_audio.hpp"

#include <emscripten.h>

namespace {

// The bodies are JavaScript, which the C++ formatter would break. Each does nothing on a page
// without its audio script.
// clang-format off
EM_JS(void, page_clip, (int id, const char* name, const float* samples, int frames, int rate), {
  if (!window.plinthAudio) return;
  const first = samples >> 2;
  window.plinthAudio.clip(id, UTF8ToString(name), HEAPF32.subarray(first, first + 2 * frames), rate);
});

EM_JS(void, page_start, (double voice, int clip, int loop), {
  if (window.plinthAudio) window.plinthAudio.start(voice, clip, loop !== 0);
});

EM_JS(void, page_pause, (double voice, int paused), {
  if (window.plinthAudio) window.plinthAudio.pause(voice, paused !== 0);
});

EM_JS(void, page_stop, (double voice), {
  if (window.plinthAudio) window.plinthAudio.stop(voice);
});
// clang-format on

web::WebSound* live = nullptr;

}  // namespace

namespace web {

// Voices as the page plays them. A clip's samples are handed over on its first voice; the page
// keeps them, so the bank lets go of its copy.
class WebSound::PageVoices final : public sound::VoiceOutput {
 public:
  PageVoices(std::filesystem::path folder, Note note)
      : bank_(std::move(folder), tone_rate, std::move(note)) {}

  std::uint64_t start(std::string_view clip, bool loop) override {
    auto it = clips_.find(clip);
    if (it == clips_.end()) {
      const std::shared_ptr<const sound::Pcm> pcm = bank_.clip(clip);
      const Clip handed{static_cast<int>(clips_.size()) + 1, pcm->frames()};
      it = clips_.emplace(std::string(clip), handed).first;
      page_clip(handed.id, it->first.c_str(), pcm->samples.data(), static_cast<int>(pcm->frames()),
                pcm->rate);
      bank_.forget(clip);
    }
    const std::uint64_t voice = next_voice_++;
    page_start(static_cast<double>(voice), it->second.id, loop ? 1 : 0);
    ++started_;
    return voice;
  }
  void pause(std::uint64_t voice, bool paused) override {
    page_pause(static_cast<double>(voice), paused ? 1 : 0);
  }
  void stop(std::uint64_t voice) override { page_stop(static_cast<double>(voice)); }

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
      follower_(world, *voices_) {
  live = this;
}

WebSound::~WebSound() {
  if (live == this) live = nullptr;
}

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

extern "C" {

/// Voices the app has started in the page, ever; for the page's tests.
EMSCRIPTEN_KEEPALIVE int plinth_web_voices_started() {
  return live ? static_cast<int>(live->voices_started()) : 0;
}

/// The frames of the clip as the app decoded it and handed it to the page, or -1 when it has
/// not played; for the page's tests.
EMSCRIPTEN_KEEPALIVE double plinth_web_clip_frames(const char* clip) {
  return live && clip ? static_cast<double>(live->clip_frames(clip)) : -1.0;
}
}
