#include "desktop/play.hpp"

#include <SDL.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "desktop/play_session.hpp"
#include "sim/scenario/scenario.hpp"

namespace desktop {

namespace {

constexpr int exit_bad_input = 2;

bool read_text(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  out = text.str();
  return true;
}

// SDL's video, for this process only. SDL falls back on drivers that show nothing (offscreen,
// dummy) when it finds no display: those count as none, unless asked for by name in
// SDL_VIDEODRIVER. SDL is left running to the end of the process: quitting it unloads the GL
// driver, whose own allocations would then show to the leak checker as leaks of no library.
class Video {
 public:
  Video() : ok_(display_named() && init()) {
    if (!ok_) return;
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(wanted && driver == wanted)) {
      SDL_SetError("only its \"%s\" driver, which shows nothing, started", driver.c_str());
      ok_ = false;
    }
  }
  Video(const Video&) = delete;
  Video& operator=(const Video&) = delete;
  bool ok() const { return ok_; }

 private:
  // With no display named, SDL's drivers print warnings of their own while they probe (a
  // missing runtime folder, say): the reason is then plinth's alone, said before SDL starts.
  static bool display_named() {
    const auto named = [](const char* variable) {
      const char* value = SDL_getenv(variable);
      return value && *value;
    };
    if (named("DISPLAY") || named("WAYLAND_DISPLAY") || named("SDL_VIDEODRIVER")) return true;
    SDL_SetError("DISPLAY and WAYLAND_DISPLAY are not set");
    return false;
  }

  static bool init() {
    // A click that focuses the window is a touch too; and a window on a desktop keeps its
    // compositor, as an app's window does.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    return SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  }

  bool ok_;
};

}  // namespace

int play(const PlayOptions& options) {
  loader::BuildListFile list;
  engine::Errors errors = host::check_content(options.sim.content, list);
  std::optional<sim::Scenario> replay;
  if (!options.replay.empty()) {
    std::string text;
    if (!read_text(options.replay, text)) {
      errors.push_back({options.replay, "", "cannot read the file"});
    } else {
      auto parsed = sim::parse_scenario(text, options.replay);
      if (auto* bad = std::get_if<engine::Errors>(&parsed))
        errors.insert(errors.end(), bad->begin(), bad->end());
      else
        replay = std::move(std::get<sim::Scenario>(parsed));
    }
  }
  if (!errors.empty()) {
    for (const engine::Error& e : errors) std::cerr << e.text() << '\n';
    return exit_bad_input;
  }
  std::ofstream record_file;
  if (!options.record.empty()) {
    record_file.open(options.record, std::ios::binary | std::ios::trunc);
    if (!record_file) {
      std::cerr << options.record << ": cannot write the recording\n";
      return exit_bad_input;
    }
  }
  std::ofstream transcript_file;
  std::ostream* transcript = nullptr;
  if (options.transcript == "-") {
    transcript = &std::cout;
  } else if (!options.transcript.empty()) {
    transcript_file.open(options.transcript, std::ios::binary | std::ios::trunc);
    if (!transcript_file) {
      std::cerr << options.transcript << ": cannot write the transcript\n";
      return exit_bad_input;
    }
    transcript = &transcript_file;
  }

  Video video;
  if (!video.ok()) {
    std::cerr << "plinth play needs a display to open its window on, and SDL found none ("
              << SDL_GetError()
              << "). Run it on a desktop, or under a virtual X server: xvfb-run -a plinth play\n";
    return exit_bad_input;
  }
  PlaySession session(options, list, record_file.is_open() ? &record_file : nullptr, transcript,
                      std::move(replay));
  if (!session.ok()) {
    std::cerr << "plinth play: " << session.error() << '\n';
    return exit_bad_input;
  }
  return session.run();
}

}  // namespace desktop
