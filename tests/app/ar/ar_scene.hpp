// A small on-site AR scene for the tests of the AR components, and the map scene it returns to.
//
// Scene "Site" (build index 0):
//   Tracking            LocationTrackingService (starts on load)
//     Fountain          ARLocation, inactive until the service finds it
//       Bird, Fish      SculptAnimator with an AnimationPlayer and an AudioPlayer
//   Camera              the main camera, at the origin, looking along +z
//   Overlay             AROverlay; children Play, Pause and Map (buttons bound as authored),
//                       Loading (the loading screen, with the progress bar MapBar), Hint,
//                       Left and Right (AnimatedArrow)
//   Handler             ARLocationTrackingHandler
//   LoadingBar          the tracking loading bar, with the progress bar Slider (authored 0.3)
// Scene "Map" (build index 1): one object, Pins.
//
// Each sculpture's controller has the looping rest clip "Rest" (1 s) first, then the clips
// "Dance1", "Dance2"... (3 s each, turning the sculpture), each with a state of its name. Frames
// are 1/64 s, so that sums of frame times are exact and timelines can be asserted at their
// boundaries.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/ar/animated_arrow.hpp"
#include "app/ar/ar_location_tracking_handler.hpp"
#include "app/ar/ar_overlay.hpp"
#include "app/ar/ar_types.hpp"
#include "app/ar/sculpt_animator.hpp"
#include "engine/camera/camera.hpp"
#include "engine/core/binding.hpp"
#include "engine/core/registry.hpp"
#include "engine/engine_types.hpp"
#include "engine/playback/animation_controller.hpp"
#include "engine/playback/animation_player.hpp"
#include "engine/playback/audio_player.hpp"
#include "engine/playback/sound_clip.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/progress_bar.hpp"
#include "tests/support/test_world.hpp"
#include "xr/location_tracking_service.hpp"
#include "xr/xr_types.hpp"

namespace artest {

using app::ARLocationTrackingHandler;
using Com::quarnik::Sculpts::SculptAnimator;
using Com::quarnik::UI::AnimatedArrow;
using Com::quarnik::UI::AROverlay;
using engine::LogLevel;
using xr::ARLocation;
using xr::LocationTrackingService;

inline constexpr double frame = 1.0 / 64.0;

/// Writes an authored setting through the registry, as a scene file does.
inline void author(engine::Component& c, std::string_view name, engine::SettingValue value) {
  const engine::TypeInfo* info = engine::Registry::shared().find(c);
  ASSERT_NE(info, nullptr) << "unregistered component";
  const engine::SettingInfo* s = info->setting(name);
  ASSERT_NE(s, nullptr) << "no setting " << name;
  const auto assigned = s->assign(c, value);
  ASSERT_TRUE(assigned.ok()) << assigned.error().message;
}

/// Reads any setting or readout in the registry's words ("true", "0", "(1, 2, 3)").
inline std::string read(const engine::Component& c, std::string_view name) {
  const engine::TypeInfo* info = engine::Registry::shared().find(c);
  const engine::SettingInfo* s = info ? info->setting(name) : nullptr;
  return s ? s->describe(c) : "(no such setting)";
}

/// Error lines logged so far.
inline int error_count(const engine::MemoryLog& log) {
  int n = 0;
  for (const auto& l : log.lines()) n += l.level == LogLevel::error ? 1 : 0;
  return n;
}

inline std::shared_ptr<const engine::AnimationController> sculpture_controller(engine::Log& log,
                                                                               int clips) {
  engine::AnimationControllerBuilder b(log);
  // The rest pose faces ahead; every dance ends turned a quarter to the right.
  b.clip("Rest", 1.0, {{0.0f, {0.0f, 0.0f, 0.0f}}}).state("Rest", "Rest", /*loop=*/true);
  for (int i = 1; i < clips; ++i) {
    const std::string name = "Dance" + std::to_string(i);
    b.clip(name, 3.0, {{0.0f, {0.0f, 0.0f, 0.0f}}, {1.0f, {0.0f, 90.0f, 0.0f}}}).state(name, name);
  }
  b.rest("Rest");
  return b.build();
}

struct SiteOptions {
  int clips = 3;  // in each sculpture's controller, the rest clip included
  bool service = true;
  bool overlay = true;
  bool handler = true;
  bool loading_bar = true;         // the handler's loadingBar
  bool loading_bar_slider = true;  // the handler's loadingBarSlider
  bool play_has_button = true;
  bool sculptures_under_location = true;
  bool second_location = false;  // Tracking/Bridge, an AR location with nothing under it
  std::vector<std::string> sculptures{"Bird", "Fish"};
};

class Site {
 public:
  explicit Site(SiteOptions options = {}) : opt(std::move(options)) {
    engine::register_engine_types();
    xr::register_xr_types();
    app::register_ar_types();
    w.world.clock().set_frame_step(frame, w.world.log());
    site_index = w.add_scene("Site", [this](engine::Scene& s) { build(s); });
    map_index = w.add_scene("Map", [](engine::Scene& s) { s.create_object("Pins"); });
    EXPECT_TRUE(w.world.start(site_index));
  }

  // Lookups by path, afresh each time: a scene load frees everything.
  engine::SceneObject& object(std::string_view path) { return w.object(path); }
  SculptAnimator& sculpt(const std::string& name) {
    return *object(sculpt_path(name)).get<SculptAnimator>();
  }
  engine::AnimationPlayer& player(const std::string& name) {
    return *object(sculpt_path(name)).get<engine::AnimationPlayer>();
  }
  engine::AudioPlayer& audio(const std::string& name) {
    return *object(sculpt_path(name)).get<engine::AudioPlayer>();
  }
  AROverlay& overlay() { return *object("Overlay").get<AROverlay>(); }
  ARLocationTrackingHandler& handler() {
    return *object("Handler").get<ARLocationTrackingHandler>();
  }
  LocationTrackingService& service() { return *object("Tracking").get<LocationTrackingService>(); }
  ARLocation& fountain() { return *object("Tracking/Fountain").get<ARLocation>(); }
  ARLocation& bridge() { return *object("Tracking/Bridge").get<ARLocation>(); }
  engine::Button& button(const char* name) {
    return *object(std::string("Overlay/") + name).get<engine::Button>();
  }
  bool shown(std::string_view path) { return object(path).active_self(); }
  float slider() { return object("LoadingBar/Slider").get<engine::ProgressBar>()->value(); }

  std::string sculpt_path(const std::string& name) const {
    return (opt.sculptures_under_location ? "Tracking/Fountain/" : "") + name;
  }

  /// The phone sees the fountain (or no longer does); the service acts on it next frame.
  void see_fountain(bool visible) { service().set_visible(fountain(), visible); }

  /// Steps frames until the clock reaches `seconds` of scaled time since the scene started.
  void step_to(double seconds) {
    while (w.time() + 1e-9 < seconds) w.step();
  }
  /// The same in real time.
  void step_real_to(double seconds) {
    while (w.world.clock().real_time() + 1e-9 < seconds) w.step();
  }
  double real_time() const { return w.world.clock().real_time(); }
  bool in_map() const { return w.world.scene()->name() == "Map"; }

  /// Finds the fountain and waits until every sculpture is ready (its rest state has run one
  /// pass) and the loading fill of the find is over.
  void find_and_settle() {
    see_fountain(true);
    w.step();
    w.step_seconds(2.5);
  }

  SiteOptions opt;
  test::TestWorld w;
  int site_index = 0;
  int map_index = 0;

 private:
  void build(engine::Scene& s) {
    engine::Log& log = w.world.log();
    auto& tracking = s.create_object("Tracking");
    if (opt.service) tracking.add<LocationTrackingService>();
    auto& location = s.create_object("Fountain", &tracking);
    location.add<ARLocation>();
    location.set_active(false);
    if (opt.second_location) {
      auto& bridge = s.create_object("Bridge", &tracking);
      bridge.add<ARLocation>();
      bridge.set_active(false);
    }

    std::vector<engine::Component*> sculpts;
    const auto controller = sculpture_controller(log, opt.clips);
    const auto song = engine::SoundClip::make("Song", 10.0, log);
    float x = 1.0f;
    for (const std::string& name : opt.sculptures) {
      auto& o = s.create_object(name, opt.sculptures_under_location ? &location : nullptr);
      o.transform().set_position({x, 0.0f, 5.0f});
      x -= 2.0f;
      o.add<engine::AnimationPlayer>().set_controller(controller);
      o.add<engine::AudioPlayer>().set_clip(song);
      sculpts.push_back(&o.add<SculptAnimator>());
    }

    s.create_object("Camera").add<engine::Camera>();

    if (opt.overlay) {
      auto& root = s.create_object("Overlay");
      auto& overlay = root.add<AROverlay>();
      auto& play = s.create_object("Play", &root);
      auto& pause = s.create_object("Pause", &root);
      auto& loading = s.create_object("Loading", &root);
      loading.set_active(false);
      auto& map_bar = s.create_object("MapBar", &loading).add<engine::ProgressBar>();
      auto& hint = s.create_object("Hint", &root);
      auto& left = s.create_object("Left", &root).add<AnimatedArrow>();
      auto& right = s.create_object("Right", &root).add<AnimatedArrow>();
      if (opt.play_has_button) {
        play.add<engine::Button>().on_press() = {
            engine::Binding::call(overlay, "PlayButton_OnPressed"),
            engine::Binding::set_active(play, false), engine::Binding::set_active(pause, true)};
      }
      pause.add<engine::Button>().on_press() = {
          engine::Binding::call(overlay, "PauseButton_OnPressed"),
          engine::Binding::set_active(pause, false), engine::Binding::set_active(play, true)};
      s.create_object("Map", &root).add<engine::Button>().on_press() = {
          engine::Binding::call(overlay, "MapButton_OnPressed")};
      author(overlay, "playButton", &play);
      author(overlay, "pauseButton", &pause);
      author(overlay, "LodingScreen", &loading);
      author(overlay, "loadingBarSlider", static_cast<engine::Component*>(&map_bar));
      author(overlay, "flechePosition", &hint);
      author(overlay, "targets", sculpts);
      author(overlay, "leftArrow", static_cast<engine::Component*>(&left));
      author(overlay, "rightArrow", static_cast<engine::Component*>(&right));
    }

    auto& bar = s.create_object("LoadingBar");
    bar.set_active(false);
    auto& slider = s.create_object("Slider", &bar).add<engine::ProgressBar>();
    slider.set_value(0.3f);
    if (opt.handler) {
      auto& handler = s.create_object("Handler").add<ARLocationTrackingHandler>();
      if (opt.loading_bar) author(handler, "loadingBar", &bar);
      if (opt.loading_bar_slider)
        author(handler, "loadingBarSlider", static_cast<engine::Component*>(&slider));
    }
  }
};

}  // namespace artest
