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

  // Notes, awaits `sub`, notes again.
  engine::Sequence Await(engine::Sequence sub) {
    steps->push_back(label + ":await");
    co_await sub;
    steps->push_back(label + ":after");
  }

  // Notes, starts `between` ticking, awaits `ticks` of its own, notes again.
  engine::Sequence AwaitTicks(int count, Sequencer* between = nullptr);
};

// A sequence owned by `owner` without being its member: notes `name:i` and waits a frame,
// `count` times, then notes `name:end`.
engine::Sequence ticks(Sequencer& owner, std::string name, int count) {
  for (int i = 0; i < count; ++i) {
    owner.steps->push_back(name + ":" + std::to_string(i));
    co_await engine::wait_frame();
  }
  owner.steps->push_back(name + ":end");
}

// Waits `frames` frames, then awaits `depth` more levels of itself, noting each level's end.
engine::Sequence nest(Sequencer& owner, int depth, int frames) {
  if (depth > 0) co_await nest(owner, depth - 1, frames);
  for (int i = 0; i < frames; ++i) co_await engine::wait_frame();
  owner.steps->push_back("level" + std::to_string(depth) + ":end");
}

// Waits a frame, destroys its owner's object and ends in the same step.
engine::Sequence destroy_owner_after_a_frame(Sequencer& owner) {
  co_await engine::wait_frame();
  owner.object().destroy();
  owner.steps->push_back("sub:end");
}

engine::Sequence Sequencer::AwaitTicks(int count, Sequencer* between) {
  steps->push_back(label + ":await");
  if (between) between->Ticks(3);
  co_await ticks(*this, label + "-sub", count);
  steps->push_back(label + ":after");
}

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

// Starts `count` one-frame waits in its update of the frame numbered `frame`: before that
// frame's resumes, so they are not due in it.
class UpdateStarter : public Sequencer {
 public:
  std::uint64_t frame = 0;
  int count = 0;
  void on_update() override {
    if (clock().frame() != frame) return;
    for (int i = 0; i < count; ++i) Wait(engine::WaitClock::frame, 0.0);
  }
};

// Runs of equal steps, as "step x count".
Steps runs(const Steps& steps) {
  Steps out;
  for (std::size_t i = 0; i < steps.size();) {
    std::size_t j = i;
    while (j < steps.size() && steps[j] == steps[i]) ++j;
    out.push_back(steps[i] + " x" + std::to_string(j - i));
    i = j;
  }
  return out;
}

// Waits begun in an update stay apart from the due ones, however many of either there are (the
// list grows past its first size in both frames).
TEST(Sequence, OneFrameWaitsBegunInAnUpdateResumeTheNextFrameAfterEarlierStarts) {
  Fixture f;
  auto& starter = f.w.scene().create_object("U").add<UpdateStarter>();
  starter.steps = &f.steps;
  starter.label = "u";
  f.w.step();
  starter.frame = f.w.world.clock().frame() + 1;
  starter.count = 100;
  for (int i = 0; i < 100; ++i) f.seq->Ticks(3);
  f.w.step(3);
  EXPECT_EQ(runs(f.steps),
            (Steps{"seq:0 x100", "u:start x100", "seq:1 x100", "seq:2 x100", "u:end x100"}));
  EXPECT_EQ(f.w.world.scheduler().pending(), 0u);
}

// Resume order within one frame: by clock (one frame, scaled, real), then due time, then start
// order. Time runs at half speed, so scaled time (0.125 a frame) lags real time (0.25).
TEST(Sequence, WaitsDueInTheSameFrameResumeByClockThenDueTimeThenStartOrder) {
  Fixture f;
  f.w.world.clock().set_time_scale(0.5, f.w.world.log());
  f.w.step();  // scaled 0.125, real 0.25
  f.add("real-due-first").Wait(engine::WaitClock::real, 0.0);
  f.add("real-due-later").Wait(engine::WaitClock::real, 0.25);
  f.add("scaled-due-later").Wait(engine::WaitClock::scaled, 0.125);
  f.add("scaled-tie-a").Wait(engine::WaitClock::scaled, 0.0);
  f.add("scaled-tie-b").Wait(engine::WaitClock::scaled, 0.0);
  f.add("frame-b").Wait(engine::WaitClock::frame, 0.0);
  f.add("frame-a").Wait(engine::WaitClock::frame, 0.0);
  f.add("not-yet").Wait(engine::WaitClock::real, 0.5);
  f.steps.clear();
  f.w.step();  // scaled 0.25, real 0.5: all due but the last
  EXPECT_EQ(f.steps, (Steps{"frame-b:end", "frame-a:end", "scaled-tie-a:end", "scaled-tie-b:end",
                            "scaled-due-later:end", "real-due-first:end", "real-due-later:end"}));
  f.steps.clear();
  f.w.step();
  EXPECT_EQ(f.steps, (Steps{"not-yet:end"}));
}

// The awaited sequence waits in its own start order (after a sequence its awaiter started
// before it); the awaiter resumes right after its last step, before anything later resumes.
TEST(Sequence, AnAwaitingSequenceResumesRightAfterTheLastStepOfTheOneItAwaits) {
  Fixture f;
  Sequencer& early = f.add("early");
  Sequencer& between = f.add("between");
  Sequencer& late = f.add("late");
  early.Ticks(3);
  engine::Sequence awaiting = f.seq->AwaitTicks(2, &between);
  late.Ticks(3);
  EXPECT_EQ(f.steps, (Steps{"early:0", "seq:await", "between:0", "seq-sub:0", "late:0"}));
  f.steps.clear();
  f.w.step();
  EXPECT_EQ(f.steps, (Steps{"early:1", "between:1", "seq-sub:1", "late:1"}));
  EXPECT_TRUE(awaiting.is_running());
  f.steps.clear();
  f.w.step();
  EXPECT_EQ(f.steps, (Steps{"early:2", "between:2", "seq-sub:end", "seq:after", "late:2"}));
  EXPECT_FALSE(awaiting.is_running());
}

// Resumed from inside the frame's one-frame waits, at the end of the one it awaits, the
// awaiting sequence's next one-frame wait still comes in its own start order: before sequences
// started after it, though they began their waits earlier in that frame.
engine::Sequence await_then_tick(Sequencer& owner, Sequencer& between) {
  owner.steps->push_back("outer:await");
  between.Ticks(3);
  co_await ticks(owner, "sub", 1);
  for (int i = 0; i < 2; ++i) {
    owner.steps->push_back("outer:" + std::to_string(i));
    co_await engine::wait_frame();
  }
  owner.steps->push_back("outer:end");
}

TEST(Sequence, AnAwaitingSequenceWaitsItsNextFrameInItsOwnStartOrder) {
  Fixture f;
  Sequencer& between = f.add("between");
  Sequencer& late = f.add("late");
  engine::Sequence outer = await_then_tick(*f.seq, between);
  late.Ticks(3);
  EXPECT_EQ(f.steps, (Steps{"outer:await", "between:0", "sub:0", "late:0"}));
  f.steps.clear();
  f.w.step();
  EXPECT_EQ(f.steps, (Steps{"between:1", "sub:end", "outer:0", "late:1"}));
  f.steps.clear();
  f.w.step();
  EXPECT_EQ(f.steps, (Steps{"outer:1", "between:2", "late:2"}));
  f.steps.clear();
  f.w.step();
  EXPECT_EQ(f.steps, (Steps{"outer:end"}));
  EXPECT_FALSE(outer.is_running());
  EXPECT_EQ(f.w.world.scheduler().pending(), 0u);
}

TEST(Sequence, AwaitingASequenceThatIsAlreadyOverGoesOnAtOnce) {
  Fixture f;
  f.seq->Await(engine::Sequence());
  f.seq->Await(f.seq->Immediate());
  engine::Sequence ended = f.seq->Wait(engine::WaitClock::frame, 0.0);
  f.w.step();
  f.seq->Await(ended);
  f.seq->AwaitTicks(0);
  EXPECT_EQ(f.steps,
            (Steps{"seq:await", "seq:after", "seq:done", "seq:await", "seq:after", "seq:start",
                   "seq:end", "seq:await", "seq:after", "seq:await", "seq-sub:end", "seq:after"}));
  EXPECT_EQ(f.w.world.scheduler().pending(), 0u);
}

TEST(Sequence, ANestedChainOfAwaitsUnwindsInTheFrameItsInnermostSequenceEnds) {
  Fixture f;
  engine::Sequence outer = nest(*f.seq, 3, 1);
  f.w.step(3);  // levels 0, 1 and 2 end a frame apart
  EXPECT_EQ(f.steps, (Steps{"level0:end", "level1:end", "level2:end"}));
  f.steps.clear();
  f.w.step();
  EXPECT_EQ(f.steps, (Steps{"level3:end"}));
  EXPECT_FALSE(outer.is_running());

  f.steps.clear();
  nest(*f.seq, 3, 0);  // no level waits: all of it inside the starting call
  EXPECT_EQ(f.steps, (Steps{"level0:end", "level1:end", "level2:end", "level3:end"}));
}

// Destruction around an awaited sequence: whatever is destroyed never resumes, and nothing is
// left waiting.
TEST(Sequence, DestroyingTheOwnerWhileItsAwaitedSequenceWaitsEndsBoth) {
  Fixture f;
  engine::Sequence awaiting = f.seq->AwaitTicks(5);
  f.w.step();
  f.seq->destroy();
  EXPECT_FALSE(awaiting.is_running());
  f.w.step(6);
  EXPECT_EQ(f.steps, (Steps{"seq:await", "seq-sub:0", "seq-sub:1"}));
  EXPECT_EQ(f.w.world.scheduler().pending(), 0u);
}

TEST(Sequence, AnAwaitedSequenceThatDestroysItsOwnerInItsLastStepResumesNobody) {
  Fixture f;
  f.seq->Await(destroy_owner_after_a_frame(*f.seq));
  f.w.step(3);
  EXPECT_EQ(f.steps, (Steps{"seq:await", "sub:end"}));
  EXPECT_EQ(f.w.scene().find("S"), nullptr);
}

TEST(Sequence, AnAwaitingSequenceWhoseOwnerIsDestroyedNeverResumesThoughTheAwaitedOneEnds) {
  Fixture f;
  Sequencer& other = f.add("other");
  f.seq->Await(ticks(other, "sub", 2));  // the argument starts first
  f.w.step();
  f.seq->destroy();
  f.w.step(3);
  EXPECT_EQ(f.steps, (Steps{"sub:0", "seq:await", "sub:1", "sub:end"}));
}

TEST(Sequence, AnAwaitedSequenceEndedByItsOwnersDestructionHandsOnAfterTheOwnerIsFreed) {
  Fixture f;
  Sequencer& other = f.add("other");
  engine::Sequence awaiting = f.seq->Await(ticks(other, "sub", 5));
  f.w.step();
  other.destroy();
  f.w.step();  // the owner is freed at the end of this frame
  EXPECT_EQ(f.steps, (Steps{"sub:0", "seq:await", "sub:1"}));
  EXPECT_TRUE(awaiting.is_running());
  f.w.step();
  EXPECT_EQ(f.steps.back(), "seq:after");
  EXPECT_FALSE(awaiting.is_running());
}

TEST(Sequence, ReplacingTheSceneEndsAwaitingAndAwaitedSequencesAlike) {
  Fixture f;
  Sequencer& other = f.add("other");
  f.seq->Await(ticks(other, "sub", 5));
  f.seq->AwaitTicks(5);
  const int next = f.w.add_scene("Other", [](engine::Scene& s) { s.create_object("X"); });
  f.w.world.load_scene(next);
  f.w.step(6);
  EXPECT_EQ(f.steps, (Steps{"sub:0", "seq:await", "seq:await", "seq-sub:0", "sub:1", "seq-sub:1"}));
  EXPECT_EQ(f.w.world.scheduler().pending(), 0u);
}

}  // namespace
