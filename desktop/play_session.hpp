// One run of the window: the app's world with the simulator's recorder and runner, the window
// and its view, sound, the inspector, and the person's hands turned into scenario lines.
//
// Each frame the window gathers what the person did since the last one (touches, walking, keys
// for time and tracking, and what the walking phone came to see), runs it as scenario lines
// through the command feed, then steps the app by the whole frames of its fixed step that the
// wall clock says are due (FramePacer) and draws the last of them; a replayed scenario is
// stepped and drawn frame by frame. Pausing holds the app between two frames; the window goes on
// drawing.
#pragma once

#include <deque>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/app_window.hpp"
#include "desktop/audio_out.hpp"
#include "desktop/command_feed.hpp"
#include "desktop/frame_pacer.hpp"
#include "desktop/gui_mouse.hpp"
#include "desktop/hands.hpp"
#include "desktop/inspector.hpp"
#include "desktop/line_tee.hpp"
#include "desktop/overlay.hpp"
#include "desktop/phone_fit.hpp"
#include "desktop/play.hpp"
#include "desktop/scene_view.hpp"
#include "desktop/site_guide.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/desktop_url_opener.hpp"
#include "loader/build_list_file.hpp"
#include "sim/output/recorder.hpp"
#include "sim/output/transcript.hpp"
#include "sim/runner/runner.hpp"
#include "sim/scenario/scenario.hpp"
#include "sound/sound_bank.hpp"
#include "sound/sound_follower.hpp"

namespace desktop {

class PlaySession final : public engine::WorldObserver {
 public:
  /// `record` and `transcript` are open streams or null; `replay` the parsed scenario, if any.
  PlaySession(const PlayOptions& options, const loader::BuildListFile& list, std::ostream* record,
              std::ostream* transcript, std::optional<sim::Scenario> replay);
  ~PlaySession() override;
  PlaySession(const PlaySession&) = delete;
  PlaySession& operator=(const PlaySession&) = delete;

  /// False when the window could not be opened (error() says why).
  bool ok() const { return window_ && window_->ok() && view_ != nullptr; }
  const std::string& error() const { return error_; }

  /// Runs until the window is closed; returns the exit status.
  int run();

  void scene_loaded(const engine::Scene& scene) override;
  void url_opened(std::string_view url) override;

 private:
  class Voices;

  bool after_step();
  void present();
  void handle_events();
  void handle_key(const SDL_KeyboardEvent& key);
  void live_frame();
  void run_line(const std::string& line);
  void note(std::string text, bool toast = true);
  /// Writes the screen as NAME.png in the shots folder.
  void take_shot(const std::string& name);
  void toggle_inspector();
  // The pointer's events as the inspector's widgets take them.
  void to_gui_mouse(const SDL_Event& e);
  // The inspector's find box has the keyboard.
  bool typing() const;
  // Hands the widgets' backend this frame's events.
  void feed_gui();
  void change_time_scale(int direction);
  void force_tracking(bool found);
  void draw_overlay();
  void hold_walking_keys();
  bool idle();

  engine::Vec2 to_screen(int x, int y) const;
  bool in_phone(int x, int y) const { return fit_.contains(x, y); }
  /// Fits the phone's screen into the window as it is now.
  void refit();

  PlayOptions options_;
  std::unique_ptr<engine::World> world_;
  std::deque<LogEntry> log_;
  std::deque<std::string> transcript_lines_;
  std::deque<std::string> recorded_;
  LineTee tee_;
  std::ostream tee_stream_;
  sim::Transcript transcript_;
  std::unique_ptr<sim::Recorder> recorder_;
  std::unique_ptr<sim::Runner> runner_;
  std::unique_ptr<ScenarioWriter> writer_;
  std::unique_ptr<CommandFeed> feed_;
  std::optional<sim::Scenario> replay_;
  engine::Log host_log_;  // the window's own notes (the opener's failures), kept out of the app's
  engine::DesktopUrlOpener opener_;
  engine::Log::SinkId app_sink_ = 0;
  engine::Log::SinkId host_sink_ = 0;

  std::unique_ptr<AppWindow> window_;
  std::unique_ptr<SceneView> view_;
  std::unique_ptr<SiteGuide> guide_;
  std::unique_ptr<AudioOut> audio_;
  std::unique_ptr<sound::SoundBank> sounds_;
  std::unique_ptr<Voices> voices_;
  std::unique_ptr<sound::SoundFollower> follower_;
  FramePacer pacer_;
  Inspector inspector_;
  GuiMouse gui_mouse_;
  std::deque<SDL_Event> gui_events_;  // for the widgets' backend, a frame's worth at a time
  Overlay overlay_;
  bool imgui_ready_ = false;

  Hands hands_;

  float scale_ = 0.5f;  // as asked for, or fitting the display: the window's first size
  PhoneFit fit_;        // where the phone is in the window now
  bool inspector_open_ = false;
  bool help_open_ = false;
  bool guide_shown_ = true;
  bool paused_ = false;
  bool step_once_ = false;
  bool quit_ = false;
  bool replaying_ = false;
  bool replay_finished_ = false;
  bool shot_wanted_ = false;
  bool looking_ = false;  // the right button is down
  // The time scale a `timescale` line waits to set: keys pressed while paused build on it.
  std::optional<double> pending_time_scale_;
  int undrawn_ = 0;                  // frames due that are stepped without drawing
  std::uint64_t written_lines_ = 0;  // transcript lines ever
  std::uint64_t seen_lines_ = 0;
  std::uint32_t busy_until_ = 0;  // SDL ticks
  std::string error_;
};

}  // namespace desktop
