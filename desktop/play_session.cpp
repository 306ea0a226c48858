/*
 * Runs the play window from setup to exit status. The constructor builds the world, the transcript
 * and the command feed first, then the window, drawing and sound. run() plays a replay if there is
 * one and then repeats live_frame(), which turns input into scenario lines and asks the feed for
 * the frames that are due. The runner calls after_step() back after a step, and that is where
 * sound is synced, the picture is drawn through present() and a pause is held. Input is read
 * inside present(), so flags such as quit_ and paused_ can change during a step.
 */
#include "desktop/play_session.hpp"

#include <GLES3/gl3.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>

#include "desktop/resample.hpp"
#include "desktop/scenario_words.hpp"
#include "desktop/screen_shot.hpp"
#include "desktop/site_phone.hpp"
#include "desktop/tap_target.hpp"
#include "engine/core/scene.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/ui_rect.hpp"
#include "host/content_folder.hpp"
#include "loader/readers/font_file.hpp"

namespace desktop {

namespace {

constexpr int panel_width = 480;
constexpr std::size_t kept_lines = 5000;
constexpr std::uint32_t idle_after_ms = 2000;

// Appends a line and drops the oldest once the limit is passed, so that a long session does not
// grow without bound. The 5001st line pushes out the first.
template <class T>
void keep(std::deque<T>& lines, T line) {
  lines.push_back(std::move(line));
  if (lines.size() > kept_lines) lines.pop_front();
}

// Picks the largest scale, in steps of 0.05, at which the phone fits the display with room for the
// panel beside it. For a 1080x2400 phone on a 1920x1040 usable area the height gives 0.92 * 1040 /
// 2400 = 0.398 and the width 1440 / 1080 = 1.33; the smaller is rounded down to 0.35.
float fitting_scale(const engine::World& world) {
  // These bounds stand in when SDL cannot report the display.
  SDL_Rect usable{0, 0, 1280, 1000};
  SDL_GetDisplayUsableBounds(0, &usable);
  const engine::Vec2 screen = world.screen_size();
  float s = std::min({1.0f, 0.92f * static_cast<float>(usable.h) / screen.y,
                      static_cast<float>(usable.w - panel_width) / screen.x});
  s = std::floor(s * 20.0f) / 20.0f;
  // The lower bound also covers a display narrower than the panel, where the width term is
  // negative.
  return std::max(0.1f, s);
}

}  // namespace

// The output the sound follower plays into: the bank's sounds on the device.
class PlaySession::Voices final : public sound::VoiceOutput {
 public:
  Voices(AudioOut& out, sound::SoundBank& bank) : out_(out), bank_(bank) {}
  // Without a working device the bank is not asked for the clip, and the voice number is 0.
  std::uint64_t start(const engine::SoundClip& clip, bool loop) override {
    return out_.ok() ? out_.start(bank_.clip(clip.name, clip.length), loop) : 0;
  }
  void pause(std::uint64_t voice, bool paused) override { out_.pause(voice, paused); }
  void stop(std::uint64_t voice) override { out_.stop(voice); }

 private:
  AudioOut& out_;
  sound::SoundBank& bank_;
};

// Members are initialised in the order the header declares them, so the tee exists before the
// stream and the transcript that write through it. Nothing is written until the body runs, when
// the line counter used by the tee's callback has been set to zero.
PlaySession::PlaySession(const PlayOptions& options, const loader::BuildListFile& list,
                         std::ostream* record, std::ostream* transcript,
                         std::optional<sim::Scenario> replay)
    : options_(options),
      world_(host::make_world(
          [&] {
            host::Options o = options.sim;
            o.open_urls = false;  // the window hands URLs on itself, and says so
            return o;
          }(),
          list)),
      tee_(transcript,
           [this](const std::string& line) {
             keep(transcript_lines_, line);
             ++written_lines_;
           }),
      tee_stream_(&tee_),
      transcript_(tee_stream_, options.format, false, 1.0 / options.sim.fps),
      replay_(std::move(replay)),
      opener_(host_log_),
      pacer_(options.sim.fps, options.max_fps),
      hands_(0.0f) {
  // The sinks and callbacks attached from here on capture this session; the sink numbers are kept
  // so that the destructor can detach them.
  app_sink_ = world_->log().attach([this](const engine::LogLine& line) {
    keep(log_,
         LogEntry{world_->clock().frame(), std::string(engine::to_string(line.level)), line.text});
    // The app's errors show in the window for a while, not in the log alone.
    if (line.level == engine::LogLevel::error) overlay_.note(line.text, Overlay::Kind::error);
  });
  host_sink_ = host_log_.attach([this](const engine::LogLine& line) { note(line.text); });
  transcript_.header();  // as plinth run writes it, so that the two transcripts compare
  recorder_ = std::make_unique<sim::Recorder>(*world_, transcript_);
  runner_ = std::make_unique<sim::Runner>(*world_, transcript_);
  runner_->on_step([this] { return after_step(); });
  // A replayed `shot NAME` is a picture too when asked for, as with `plinth run --shots`.
  runner_->on_shot([this](const std::string& name) {
    if (!options_.shots.empty()) take_shot(name);
  });
  if (record) {
    writer_ = std::make_unique<ScenarioWriter>(*record, world_->clock().frame_step());
    const engine::Vec2 screen = world_->screen_size();
    std::string command =
        fmt::format("plinth run {} --seed {} --fps {} --screen {}x{}", options.record,
                    options.sim.seed, options.sim.fps, screen.x, screen.y);
    // The content folder is named in the replay command only when it differs from the default.
    if (options.sim.content != host::default_content_folder())
      command += " --content " + options.sim.content.string();
    writer_->comment("Recorded by plinth play; replay it with:");
    writer_->comment("  " + command);
  }
  // The feed gets a plain pointer to the writer, null when nothing is recorded. The writer is
  // declared before the feed and so outlives it.
  feed_ = std::make_unique<CommandFeed>(*runner_, writer_.get(),
                                        options.record.empty() ? "play" : options.record);
  // Kept only: handed over, whether the desktop then opens it or not (the opener logs why not).
  world_->set_url_handler([this](const std::string& url) {
    if (options_.open_urls) opener_.open(url);
    return true;
  });
  world_->add_observer(*this);

  // A positive scale from the options is taken as it is, without the check against the display's
  // size.
  scale_ = options.scale > 0.0f ? options.scale : fitting_scale(*world_);
  const engine::Vec2 screen = world_->screen_size();
  fit_ = fit_phone(screen, static_cast<int>(std::lround(screen.x * scale_)),
                   static_cast<int>(std::lround(screen.y * scale_)));
  // A finger that moves less than this is still a tap: a few window pixels, whatever the scale.
  hands_ = Hands(std::max(engine::EventSystem::drag_threshold, 5.0f / scale_));

  window_ = std::make_unique<AppWindow>("plinth play", fit_.width, fit_.height);
  // An early return leaves view_ null, so ok() is false, and imgui_ready_ false, so the destructor
  // skips the ImGui shutdown. Sound is not set up either; run() must not be called on such a
  // session.
  if (!window_->ok()) {
    error_ = "cannot open the window: " + window_->error();
    return;
  }
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  // Keeps ImGui from reading or writing its settings file in the working folder.
  ImGui::GetIO().IniFilename = nullptr;
  ImGui::StyleColorsDark();
  // The notes over the phone in a font a person reads at a glance.
  ImGui::GetIO().Fonts->AddFontDefault();
  const std::string sans = (loader::system_font_folder() / "DejaVuSans.ttf").string();
  if (std::filesystem::exists(sans))
    overlay_.set_font(ImGui::GetIO().Fonts->AddFontFromFileTTF(sans.c_str(), 19.0f));
  ImGui_ImplSDL2_InitForOpenGL(window_->sdl(), window_->context());
  ImGui_ImplOpenGL3_Init("#version 300 es");
  // From here on events are queued for the widgets, typing() may ask ImGui, and the destructor has
  // a context to shut down.
  imgui_ready_ = true;
  view_ = make_scene_view();
  // A drawing problem is reported but does not end the session: ok() needs a view, not a view free
  // of problems.
  if (const std::string problem = view_->problem(); !problem.empty())
    note("The app is not drawn: " + problem);
  guide_ = std::make_unique<SiteGuide>();

  audio_ = std::make_unique<AudioOut>();
  if (!audio_->ok()) note("No sound: " + audio_->error(), false);
  // The bank is made after the device because it takes the device's sample rate.
  sounds_ = std::make_unique<sound::SoundBank>(
      options.sim.content / "assets" / "sounds", audio_->rate(),
      [this](const std::string& text) { note(text, false); }, &resample);
  voices_ = std::make_unique<Voices>(*audio_, *sounds_);
  follower_ = std::make_unique<sound::SoundFollower>(*world_, *voices_);
  if (!options.inspect.empty()) inspector_.reveal(options.inspect);
  // Asking for an object to inspect opens the panel too. The panel starts closed, so one toggle
  // opens it.
  if (options.inspector || !options.inspect.empty()) toggle_inspector();
}

// The follower goes first, while the world and the voices it was given still exist. The ImGui
// backends are shut down before their context is destroyed, and the guide and the view are
// released, while the window with its GL context is still there.
PlaySession::~PlaySession() {
  follower_.reset();
  world_->remove_observer(*this);
  world_->log().detach(app_sink_);
  host_log_.detach(host_sink_);
  if (imgui_ready_) {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
  }
  guide_.reset();
  view_.reset();
}

// Returns 2 when the world does not start, 1 when the feed counted failures and 0 otherwise. A
// scene from the options is loaded only when there is no replay.
int PlaySession::run() {
  if (!world_->start(0)) return 2;
  overlay_.note("H shows the keys; Tab the inspector.", Overlay::Kind::sticky);
  if (replay_) {
    replaying_ = true;
    for (const sim::Command& c : replay_->commands) {
      if (quit_) break;
      feed_->run(c, replay_->file);
      if (writer_) keep(recorded_, c.source);
    }
    replaying_ = false;
    // Time spent replaying must not count as frames due, or the first live frame would try to
    // catch up with it.
    pacer_.resync();
    replay_finished_ = !quit_;
    if (replay_finished_)
      note(fmt::format("The replay is over ({} failed); the app is in your hands now.",
                       feed_->failures()));
    // Whatever the hands gathered during the replay is discarded, so that live play begins without
    // leftovers.
    hands_.drop();
  } else if (!options_.scene.empty()) {
    run_line("load " + scenario_word(options_.scene));
  }
  while (!quit_) live_frame();
  // The recording is completed before the stream is flushed and the status returned.
  if (writer_) writer_->finish();
  tee_stream_.flush();
  return feed_->failures() > 0 ? 1 : 0;
}

// An empty answer from the feed means the line was accepted. A refused line is shown with its
// reason and left out of the recorded list.
void PlaySession::run_line(const std::string& line) {
  const std::string why = feed_->run_line(line);
  if (!why.empty()) {
    note(fmt::format("The window made a line the scenario reader refuses ({}): {}", why, line));
    return;
  }
  if (writer_) keep(recorded_, line);
}

// The held keys are read first, so that the lines made for this frame already include the walking.
void PlaySession::live_frame() {
  hold_walking_keys();
  for (const std::string& line : hands_.frame(*world_)) run_line(line);
  pending_time_scale_.reset();  // the lines have run: the clock holds it
  // A line may step the app, and the step draws and reads events, so the window can have been
  // closed by now.
  if (quit_) return;
  // As many frames as the wall clock says are due; only the last of them is drawn.
  const int due = pacer_.due_frames();
  // Drawing goes on with no step due; otherwise events would wait for the next one.
  if (due == 0) {
    present();
    return;
  }
  // With 3 frames due this is 2: after_step() returns early twice and draws on the third step.
  undrawn_ = due - 1;
  feed_->frames(due);
}

// Called by the runner after a step; the result says whether the runner may go on. Sound is synced
// before the early return, so steps that are not drawn are heard too.
bool PlaySession::after_step() {
  follower_->sync();
  audio_->collect();
  if (undrawn_ > 0 && !replaying_) {
    --undrawn_;
    return true;
  }
  present();
  // A pause is held right here, inside the runner's callback, so the app cannot advance while
  // present() keeps reading events. Space, a single step or quitting ends the loop. After a single
  // step paused_ is still set, so the next drawn step is held here again.
  if (paused_ && !step_once_ && !quit_) {
    while (paused_ && !step_once_ && !quit_) present();
    pacer_.resync();  // the pause is not made up for
  }
  step_once_ = false;
  // Only quitting during a replay stops the runner. In live play run() and live_frame() test quit_
  // themselves.
  return !(quit_ && replaying_);
}

// Events come first, since they can resize the window, move the phone or ask for a shot that this
// same frame then takes. The mouse state is set between the SDL backend's new frame and ImGui's
// own, so that it replaces what the backend wrote and is what the widgets read.
void PlaySession::present() {
  handle_events();
  feed_gui();
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  gui_mouse_.frame();
  ImGui::NewFrame();
  const int width = window_->width();
  const int height = window_->height();
  // The inspector's panel is not quite opaque: last frame's must not show through it.
  glViewport(0, 0, width, height);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  // GL counts rows from the bottom.
  const int gl_y = height - fit_.y - fit_.height;
  // The guide goes over the site and under the app's own screens and buttons.
  const auto guide = [&] {
    guide_->draw(*world_, hands_.sight(), fit_.width, fit_.height, fit_.x, gl_y);
  };
  view_->draw(*world_, fit_.width, fit_.height, fit_.x, gl_y,
              guide_shown_ ? std::function<void()>(guide) : std::function<void()>());
  glViewport(0, 0, width, height);
  if (shot_wanted_) {
    const engine::Scene* scene = world_->scene();
    // Names sort by frame within a scene: frame 42 of a scene called yard gives yard-000042.
    take_shot(fmt::format("{}-{:06}", scene ? scene->name() : "none", world_->clock().frame()));
  }
  draw_overlay();
  if (inspector_open_) {
    // Rebuilt for each drawing of the panel; its pointers lead to lists this session owns and are
    // not meant to be kept.
    InspectorFeed feed;
    feed.log = &log_;
    feed.transcript = &transcript_lines_;
    feed.recorded = &recorded_;
    feed.record_file = options_.record;
    feed.replay_file = options_.replay;
    feed.replaying = replaying_ ? runner_->current() : nullptr;
    feed.replay_line_count = replay_ ? static_cast<int>(replay_->commands.size()) : 0;
    feed.replay_finished = replay_finished_;
    feed.failures = feed_->failures();
    feed.sight = &hands_.sight();
    feed.paused = paused_;
    feed.sound = audio_->ok()
                     ? fmt::format("sound: {} Hz, {} voices", audio_->rate(), audio_->voice_count())
                     : "no sound: " + audio_->error();
    // In a window narrower than the panel the phone's area is 0 and the panel gets the whole
    // width.
    const int area = std::max(0, width - panel_width);
    inspector_.draw(*world_, feed, static_cast<float>(area), static_cast<float>(width - area),
                    static_cast<float>(height));
  }
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  window_->swap();
  pacer_.wait(idle());
}

// Tells the pacer whether it may slow the drawing. A transcript line noticed at tick 10000 keeps
// the full rate until tick 12000. Held fingers, looking around, widget events still queued and a
// phone on the site rule out idling whatever the time.
bool PlaySession::idle() {
  // Idle: no input for a while and nothing new in the transcript (a screen shown, a sculpture
  // moving); the frames drawn then come slower, the app's clock keeps time all the same.
  const std::uint32_t now = SDL_GetTicks();
  if (written_lines_ != seen_lines_) {
    seen_lines_ = written_lines_;
    busy_until_ = now + idle_after_ms;
  }
  if (looking_ || gui_mouse_.pending() || !gui_events_.empty() ||
      !hands_.fingers().fingers().empty() || site_phone(*world_))
    return false;
  return now > busy_until_;
}

void PlaySession::toggle_inspector() {
  inspector_open_ = !inspector_open_;
  // The phone keeps its size; the panel comes and goes beside it.
  const int area = inspector_open_ ? window_->width() : window_->width() - panel_width;
  // Opening the panel turns a 400 pixel wide window into 880, and closing it brings back 400. The
  // lower bound keeps the width positive if the window was made narrower than the panel.
  window_->resize(std::max(1, area) + (inspector_open_ ? panel_width : 0), window_->height());
  refit();
}

void PlaySession::refit() {
  const int area = window_->width() - (inspector_open_ ? panel_width : 0);
  fit_ = fit_phone(world_->screen_size(), area, window_->height());
}

// The folder's creation error is not reported by itself; if the picture cannot be written, the
// message comes from the writing.
void PlaySession::take_shot(const std::string& name) {
  shot_wanted_ = false;
  const std::filesystem::path folder = options_.shots.empty() ? "." : options_.shots;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const std::string file = (folder / (name + ".png")).string();
  if (const auto written = write_shot(*view_, *world_, file))
    note("Shot: " + file);
  else
    note("No shot: " + written.error().message);
}

void PlaySession::note(std::string text, bool toast) {
  // The log gets its copy before the text is moved into the overlay. With toast false the text
  // goes to the log alone.
  keep(log_, LogEntry{world_ ? world_->clock().frame() : 0, "window", text});
  if (toast) overlay_.note(std::move(text));
}

void PlaySession::scene_loaded(const engine::Scene& scene) {
  // The world is observed before the window is opened, so a scene may be announced with no window
  // to title.
  if (window_ && window_->ok()) window_->set_title("plinth play - " + scene.name());
}

void PlaySession::url_opened(std::string_view url) {
  note(options_.open_urls ? fmt::format("Handed to the desktop: {}", url)
                          : fmt::format("The app opens {} (not handed on)", url));
}

void PlaySession::draw_overlay() {
  Overlay::Frame frame;
  frame.fingers = &hands_.fingers().fingers();
  // Outlines the object under the pointer in the inspector, if the panel is open and the object
  // has a screen rectangle.
  if (const engine::SceneObject* o = inspector_open_ ? inspector_.hovered() : nullptr)
    if (const engine::UiRect* rect = o->get<engine::UiRect>()) frame.outline = rect->screen_rect();
  // The parts add up from left to right: paused at half speed while recording reads PAUSED, x0.5,
  // REC.
  if (paused_) frame.state += "PAUSED  ";
  if (world_->clock().time_scale() != 1.0)
    frame.state += fmt::format("x{}  ", world_->clock().time_scale());
  if (writer_) frame.state += "REC  ";
  if (replaying_ && runner_->current())
    frame.state += fmt::format("REPLAY line {}  ", runner_->current()->line);
  frame.alarm = writer_ && !paused_;
  frame.keys = help_open_;
  const Overlay::Placement at{fit_.scale,
                              static_cast<float>(fit_.x),
                              static_cast<float>(fit_.y),
                              static_cast<float>(fit_.width),
                              static_cast<float>(fit_.height),
                              world_->screen_size().y};
  overlay_.draw(at, frame);
}

}  // namespace desktop
