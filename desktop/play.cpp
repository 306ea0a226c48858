#include "desktop/play.hpp"

#include <SDL.h>

#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "desktop/play_session.hpp"
#include "sim/command_line/prepared_scenario.hpp"
#include "sim/scenario/scenario.hpp"

namespace desktop {

namespace {

constexpr int exit_bad_input = 2;

// The replay read and made ready as `plinth run` makes a scenario ready: within its size limit,
// a regular file, its own settings under the command line's, its content and its commands
// checked before anything runs. `options` then holds the settings it runs with.
std::optional<sim::Scenario> prepare_replay(PlayOptions& options, sim::ContentCache& cache,
                                            const loader::BuildListFile*& list,
                                            engine::Errors& errors) {
  auto text = sim::read_scenario(options.replay);
  if (!text) {
    errors.push_back(
        {options.replay == "-" ? "standard input" : options.replay, "", text.error().message});
    return std::nullopt;
  }
  auto prepared = sim::prepare_scenario(*text, options.replay, options.command_line, cache, errors);
  if (!prepared) return std::nullopt;
  const bool open_urls = options.sim.open_urls;
  options.sim = prepared->options;
  options.sim.open_urls = open_urls;
  list = prepared->content;
  return std::move(prepared->scenario);
}

// A stream that could not take all that was written to it, said as exit status 2.
bool written(std::ostream& out, const std::string& file, const char* what) {
  out.flush();
  if (out) return true;
  std::cerr << file << ": cannot write the " << what << " (is the disk full?)\n";
  return false;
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

int play(const PlayOptions& given) {
  PlayOptions options = given;
  sim::ContentCache cache;
  const loader::BuildListFile* list = nullptr;
  engine::Errors errors;
  std::optional<sim::Scenario> replay;
  if (!options.replay.empty()) {
    replay = prepare_replay(options, cache, list, errors);
  } else {
    sim::ContentCache::Content& content = cache.get(options.sim.content);
    errors = content.errors;
    list = &content.list;
  }
  if (options.max_fps <= 0.0) options.max_fps = options.sim.fps;
  if (!errors.empty() || !list) {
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
  PlaySession session(options, *list, record_file.is_open() ? &record_file : nullptr, transcript,
                      std::move(replay));
  if (!session.ok()) {
    std::cerr << "plinth play: " << session.error() << '\n';
    return exit_bad_input;
  }
  const int status = session.run();
  const bool kept =
      (!record_file.is_open() || written(record_file, options.record, "recording")) &&
      (!transcript ||
       written(*transcript,
               options.transcript == "-" ? std::string("standard output") : options.transcript,
               "transcript"));
  return kept ? status : exit_bad_input;
}

}  // namespace desktop
