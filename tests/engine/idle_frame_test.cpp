// Idle frames: a frame in which nothing can happen may run as an idle frame, which moves the
// clock exactly as a full frame does. Anything that could act in the next frame makes it a
// full one.
#include <gtest/gtest.h>

#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/engine_types.hpp"
#include "engine/playback/audio_player.hpp"
#include "tests/support/test_world.hpp"

namespace {

// No per-frame update of its own; starts a wait when asked.
class Quiet : public engine::Component {
 public:
  static void describe(engine::TypeBuilder<Quiet>&) {}
  engine::Sequence nap(double seconds) { co_await engine::wait_seconds(seconds); }
};

class Busy : public engine::Component {
 public:
  static void describe(engine::TypeBuilder<Busy>&) {}

 protected:
  void on_update() override {}
};

struct Case {
  const char* name;
  std::function<void(test::TestWorld&)> make;
  bool idle;
};

class NextFrame : public ::testing::TestWithParam<Case> {};

TEST_P(NextFrame, IsIdleOnlyWhenNothingCanHappen) {
  engine::register_engine_types();
  test::TestWorld w;
  w.start_with([](engine::Scene& s) {
    s.create_object("Stage").add<Quiet>();
    engine::SceneObject& later = s.create_object("Later");
    later.add<Quiet>();
    later.set_active(false);
  });
  w.step(2);  // the first frame's hooks and the first update have run
  GetParam().make(w);
  EXPECT_EQ(w.world.next_frame_is_idle(), GetParam().idle);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NextFrame,
    ::testing::Values(
        Case{"AQuietScene", [](test::TestWorld&) {}, true},
        Case{"AWaitNotYetDue", [](test::TestWorld& w) { w.get<Quiet>("Stage").nap(1.0); }, true},
        Case{"AWaitDueNextFrame",
             [](test::TestWorld& w) { w.get<Quiet>("Stage").nap(1.0 / 120.0); }, false},
        Case{"AFingerDown",
             [](test::TestWorld& w) {
               w.world.input().press(1, {5, 5});
             },
             false},
        Case{"ASceneLoadAsked", [](test::TestWorld& w) { w.world.load_scene(0); }, false},
        Case{"AComponentThatUpdates", [](test::TestWorld& w) { w.object("Stage").add<Busy>(); },
             false},
        // Its components come to life and wait for their first frame.
        Case{"AnObjectActivatedForTheFirstTime",
             [](test::TestWorld& w) { w.object("Later").set_active(true); }, false},
        // Nothing runs the next frame; observers still hear of it at its end, as in any frame.
        Case{"AnObjectOfQuietComponentsDeactivated",
             [](test::TestWorld& w) { w.object("Stage").set_active(false); }, true},
        Case{"APlayer", [](test::TestWorld& w) { w.object("Stage").add<engine::AudioPlayer>(); },
             false},
        Case{"SomethingToFree", [](test::TestWorld& w) { w.object("Stage").destroy(); }, false}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(IdleFrames, MoveTheClockExactlyAsFullFramesDo) {
  engine::register_engine_types();
  test::TestWorld idle;
  test::TestWorld full;
  for (test::TestWorld* w : {&idle, &full}) {
    w->world.clock().set_frame_step(1.0 / 60.0, w->world.log());
    w->start_with([](engine::Scene& s) { s.create_object("Stage").add<Quiet>(); });
    w->step(2);
    w->get<Quiet>("Stage").nap(100.0);
  }
  const std::int64_t ran = idle.world.run_idle_frames(1'000'000);
  full.step(static_cast<int>(ran));
  // Begun in frame 2, the wait of 100 s falls due in frame 6002: frames 3 to 6001 are idle,
  // and the frame that resumes it is a full one.
  EXPECT_EQ(ran, 5999);
  EXPECT_FALSE(idle.world.next_frame_is_idle());
  EXPECT_EQ(idle.world.clock().frame(), full.world.clock().frame());
  EXPECT_EQ(idle.world.clock().real_time(), full.world.clock().real_time());
  EXPECT_EQ(idle.world.clock().time(), full.world.clock().time());
}

}  // namespace
