// Timed sequences: eager first step, waits on three clocks, ownership and resume order.
#include "engine/core/sequence.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/scene.hpp"
#include "tests/support/test_world.hpp"

namespace {

using Steps = std::vector<std::string>;

class Sequencer : public engine::Component {
 public:
  Steps* steps = nullptr;
  std::string label = "seq";

  engine::Sequence Wait(engine::WaitClock clock, double seconds) {
    steps->push_back(label + ":start");
    switch (clock) {
      case engine::WaitClock::scaled:
        co_await engine::wait_seconds(seconds);
        break;
      case engine::WaitClock::real:
        co_await engine::wait_real_seconds(seconds);
        break;
      case engine::WaitClock::frame:
        co_await engine::wait_frame();
        break;
    }
    steps->push_back(label + ":end");
  }

  engine::Sequence Ticks(int count) {
    for (int i = 0; i < count; ++i) {
      steps->push_back(label + ":" + std::to_string(i));
      co_await engine::wait_frame();
    }
  }

  engine::Sequence ThenAfterAFrame(std::function<void()> then) {
    co_await engine::wait_frame();
    steps->push_back(label + ":then");
    then();
  }

  engine::Sequence Immediate() {
    steps->push_back(label + ":done");
    co_return;
  }

  engine::Sequence DestroyOwnerThenWait() {
    object().destroy();
    co_await engine::wait_frame();
    steps->push_back(label + ":resumed");
  }
};

struct Fixture {
  Steps steps;  // outlives the world
  test::TestWorld w;
  Sequencer* seq = nullptr;

  Fixture() {
    w.world.clock().set_frame_step(0.25, w.world.log());  // exact binary fractions
    w.start_with([&](engine::Scene& s) {
      seq = &s.create_object("S").add<Sequencer>();
      seq->steps = &steps;
    });
  }
  Sequencer& add(const std::string& label) {
    auto& more = w.scene().create_object(label).add<Sequencer>();
    more.steps = &steps;
    more.label = label;
    return more;
  }
};

TEST(Sequence, FirstStepRunsInsideTheStartingCall) {
  Fixture f;
  f.seq->Wait(engine::WaitClock::scaled, 1.0);
  EXPECT_EQ(f.steps, (Steps{"seq:start"}));
}

TEST(Sequence, TwoSecondWaitResumesInTheFirstFrameAtOrPastTwoSeconds) {
  Fixture f;
  f.w.step();  // t = 0.25
  f.seq->Wait(engine::WaitClock::scaled, 2.0);
  f.w.step(7);  // t = 2.0: 1.75 s after the start
  EXPECT_EQ(f.steps.size(), 1u);
  f.w.step();  // t = 2.25: exactly 2 s after the start
  EXPECT_EQ(f.steps, (Steps{"seq:start", "seq:end"}));
}

TEST(Sequence, TwoSecondWaitAtSixtyFramesPerSecondTakesExactly120Frames) {
  Steps steps;  // outlives the world
  test::TestWorld w;
  Sequencer* seq = nullptr;
  w.start_with([&](engine::Scene& s) {
    seq = &s.create_object("S").add<Sequencer>();
    seq->steps = &steps;
  });
  w.step();
  seq->Wait(engine::WaitClock::scaled, 2.0);
  w.step(119);
  EXPECT_EQ(steps.size(), 1u);
  w.step();
  EXPECT_EQ(steps.size(), 2u);
}

TEST(Sequence, WaitOfZeroAndWaitOfOneFrameLastExactlyOneFrame) {
  Fixture f;
  f.seq->Wait(engine::WaitClock::scaled, 0.0);
  f.add("frame").Wait(engine::WaitClock::frame, 0.0);
  f.add("real").Wait(engine::WaitClock::real, 0.0);
  EXPECT_EQ(f.steps.size(), 3u);
  f.w.step();
  EXPECT_EQ(f.steps.size(), 6u);
}

TEST(Sequence, TimeScaleZeroFreezesScaledWaitsButNotRealOnes) {
  Fixture f;
  f.seq->Wait(engine::WaitClock::scaled, 1.0);
  f.add("real").Wait(engine::WaitClock::real, 1.0);
  f.w.world.clock().set_time_scale(0.0, f.w.world.log());
  f.w.step(40);
  EXPECT_EQ(f.steps, (Steps{"seq:start", "real:start", "real:end"}));
  f.w.world.clock().set_time_scale(1.0, f.w.world.log());
  f.w.step(4);
  EXPECT_EQ(f.steps.back(), "seq:end");
}

TEST(Sequence, TimeScaleStretchesScaledWaits) {
  Fixture f;
  f.w.world.clock().set_time_scale(0.5, f.w.world.log());
  f.seq->Wait(engine::WaitClock::scaled, 1.0);
  f.w.step(7);
  EXPECT_EQ(f.steps.size(), 1u);
  f.w.step();
  EXPECT_EQ(f.steps.size(), 2u);
}

TEST(Sequence, NeverResumesAfterItsComponentIsDestroyed) {
  Fixture f;
  f.seq->Wait(engine::WaitClock::scaled, 0.5);
  f.seq->destroy();
  f.w.step(10);
  EXPECT_EQ(f.steps, (Steps{"seq:start"}));
}

TEST(Sequence, NeverResumesAfterItsObjectIsDestroyed) {
  Fixture f;
  f.seq->Ticks(5);
  f.w.step();
  f.w.object("S").destroy();
  f.w.step(5);
  EXPECT_EQ(f.steps, (Steps{"seq:0", "seq:1"}));
}

TEST(Sequence, DestroyingItsOwnObjectEndsItAtItsNextWait) {
  Fixture f;
  f.seq->DestroyOwnerThenWait();
  f.w.step(3);
  EXPECT_TRUE(f.steps.empty());
  EXPECT_EQ(f.w.scene().find("S"), nullptr);
}

TEST(Sequence, NeverResumesAfterItsSceneIsReplaced) {
  Fixture f;
  f.seq->Wait(engine::WaitClock::real, 1.0);
  const int other = f.w.add_scene("Other", [](engine::Scene& s) { s.create_object("X"); });
  f.w.world.load_scene(other);
  f.w.step(10);
  EXPECT_EQ(f.steps, (Steps{"seq:start"}));
  EXPECT_EQ(f.w.world.scheduler().pending(), 0u);
}

// Sequences waiting one frame resume without a look-up: an owner destroyed by a sequence
// resumed ahead of its own, in the same frame, must still stop it; and the frames freed at the
// end of that frame, with their waits pending, are never touched again.
TEST(Sequence, OneFrameWaitsOfOwnersDestroyedDuringTheResumesNeverResume) {
  Fixture f;
  f.seq->ThenAfterAFrame([&] {
    f.w.object("B").destroy();
    f.w.object("C").destroy();
  });
  f.add("A").Ticks(3);
  f.add("B").Ticks(3);
  f.add("C").Ticks(3);
  f.add("D").Ticks(3);
  f.w.step(4);
  EXPECT_EQ(f.steps, (Steps{"A:0", "B:0", "C:0", "D:0", "seq:then", "A:1", "D:1", "A:2", "D:2"}));
}

TEST(Sequence, ContinuesWhileItsObjectIsInactive) {
  Fixture f;
  f.seq->Wait(engine::WaitClock::scaled, 0.5);
  f.w.object("S").set_active(false);
  f.w.step(2);
  EXPECT_EQ(f.steps, (Steps{"seq:start", "seq:end"}));
}

TEST(Sequence, HandleStaysSetAfterTheSequenceEnds) {
  Fixture f;
  engine::Sequence none;
  EXPECT_FALSE(none.is_set());
  engine::Sequence h = f.seq->Wait(engine::WaitClock::frame, 0.0);
  EXPECT_TRUE(h.is_set());
  EXPECT_TRUE(h.is_running());
  f.w.step();
  EXPECT_TRUE(h.is_set());
  EXPECT_FALSE(h.is_running());

  engine::Sequence done = f.seq->Immediate();
  EXPECT_TRUE(done.is_set());
  EXPECT_FALSE(done.is_running());
}

TEST(Sequence, ResumesInOrderOfDueTimeThenStartOrder) {
  Fixture f;
  f.add("late").Wait(engine::WaitClock::scaled, 0.5);
  f.add("early").Wait(engine::WaitClock::scaled, 0.25);
  f.add("tie").Wait(engine::WaitClock::scaled, 0.5);
  f.add("frame").Wait(engine::WaitClock::frame, 0.0);
  f.steps.clear();
  f.w.step(2);  // one frame of 0.25 then one more: every wait is due by the second
  EXPECT_EQ(f.steps, (Steps{"frame:end", "early:end", "late:end", "tie:end"}));
}

TEST(Sequence, ManySequencesWaitingOneFrameEachResumeEveryFrame) {
  Fixture f;
  for (int i = 0; i < 100; ++i) f.seq->Ticks(3);
  EXPECT_EQ(f.steps.size(), 100u);
  f.w.step();
  EXPECT_EQ(f.steps.size(), 200u);
  f.w.step(5);
  EXPECT_EQ(f.steps.size(), 300u);
  EXPECT_EQ(f.w.world.scheduler().pending(), 0u);
}

}  // namespace
