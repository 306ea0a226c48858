// Animation players: normalized time at its boundaries, play requests and when they take
// effect, speed, events, cross-fades, pose keys, and the refusal of bad values.
#include "engine/playback/animation_player.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/binding.hpp"
#include "engine/core/morph_weights.hpp"
#include "engine/core/observer.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/playback/playback_types.hpp"
#include "tests/support/test_world.hpp"

namespace {

using engine::AnimationControllerBuilder;
using engine::AnimationPlayer;
using engine::LogLevel;
using engine::PoseKey;
using engine::Vec3;
using Journal = std::vector<std::string>;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// Target of event bindings: notes each hit with the player's state and time at that moment.
class EventProbe : public engine::Component {
 public:
  // Both pointers are filled in by the fixture's start callback before any step runs, and hit()
  // dereferences them unchecked. A probe made outside Fixture must set them before an event can
  // reach it.
  Journal* journal = nullptr;
  AnimationPlayer* player = nullptr;
  // Runs after the entry is written, so a callback that destroys the player still leaves its own
  // hit in the journal.
  std::function<void()> on_hit;

  // The name given here is the one that the free function hit() passes to Binding::call, so the
  // two strings must change together.
  static void describe(engine::TypeBuilder<EventProbe>& t) { t.op("Hit", &EventProbe::hit); }

  void hit(std::string label) {
    // fmt prints the shortest form of a float, so 1.0f becomes "1" and 0.5f becomes "0.5".
    // Expected entries such as "end@1" rely on that.
    journal->push_back(fmt::format("{}@{}", label, player->normalized_time()));
    if (on_hit) on_hit();
  }
};

class StartWatcher : public engine::WorldObserver {
 public:
  Journal started;
  void animation_started(const AnimationPlayer& p, std::string_view state) override {
    started.push_back(p.object().name() + ":" + std::string(state));
  }
};

// Error lines that hold `part` (the exact sentences are for people, not for tests).
int errors_with(const engine::MemoryLog& log, std::string_view part) {
  // Counts lines, not occurrences: a line that holds the text twice adds one. Warnings and other
  // levels are left out even when their text matches.
  int n = 0;
  for (const engine::LogLine& l : log.lines())
    if (l.level == LogLevel::error && l.text.find(part) != std::string::npos) ++n;
  return n;
}

// Used for turned vectors, where quaternion arithmetic rounds. Normalized times in these tests are
// compared exactly instead.
void expect_near(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

engine::Binding hit(EventProbe& probe, std::string label) {
  return engine::Binding::call(probe, "Hit", std::move(label));
}

// One sculpture object with a player. Clips of 1 s (2 s for Spin) and a frame step of 0.25 s
// make every normalized time below an exact binary fraction.
struct Fixture {
  Journal events;  // outlives the world
  test::TestWorld w;
  StartWatcher watcher;
  engine::SceneObject* sculpt = nullptr;
  AnimationPlayer* player = nullptr;
  EventProbe* probe = nullptr;

  using Extra = std::function<void(AnimationControllerBuilder&, EventProbe&)>;

  // Types are registered before the callback adds components of them. The registry is shared by
  // the whole process and some tests build several fixtures, so registering again has to be
  // harmless.
  explicit Fixture(const Extra& extra = {}) {
    engine::register_playback_types();
    engine::Registry::shared().add<EventProbe>("AnimationEventProbe");
    w.world.clock().set_frame_step(0.25, w.world.log());
    w.world.add_observer(watcher);
    w.start_with([&](engine::Scene& s) {
      sculpt = &s.create_object("Sculpt");
      player = &sculpt->add<AnimationPlayer>();
      probe = &s.create_object("Probe").add<EventProbe>();
      probe->journal = &events;
      // The probe is wired up before `extra` runs, because an extra event may bind straight to
      // *p.player, as the test with the "Play" binding does.
      probe->player = player;
      AnimationControllerBuilder b(w.world.log());
      // Clips come before states, since a state names its clip and is refused when the builder has
      // no clip of that name. The order also fixes the indices: clips()[1] is Dance.
      b.clip("Rest", 1.0)
          .clip("Dance", 1.0, {{0.0f, {0, 0, 0}, {1, 1, 1}}, {1.0f, {0, 90, 0}, {2, 2, 2}}})
          .clip("Spin", 2.0)
          .clip("Wave", 1.0);
      // Unless told otherwise a state does not loop and sits on layer 0, as Dance does. Wave is
      // put on layer 1 and becomes that layer's rest state without a rest() call, while layer 0
      // names its own.
      b.state("Rest", "Rest", true)
          .state("Dance", "Dance")
          .state("Spin", "Spin", true)
          .state("Wave", "Wave", true, 1)
          .rest("Rest");
      // Runs after the stock states exist, so it can attach events to them, and before build(), so
      // its additions reach the controller.
      if (extra) extra(b, *probe);
      player->set_controller(b.build());
    });
  }
  // Members are destroyed in reverse order, so the watcher goes before the world. Unhooking it
  // here keeps the world from holding a pointer to a dead observer while it is torn down.
  ~Fixture() { w.world.remove_observer(watcher); }

  float t(int layer = 0) const { return player->normalized_time(layer); }
  std::string state(int layer = 0) const { return std::string(player->current_state_name(layer)); }
};

TEST(AnimationStateId, IsTheFnv1aHashOfTheName) {
  // Ids are signed 32-bit values, and these three hashes exceed 0x7fffffff, so the casts give
  // negative ids. For "a" the hash is (0x811c9dc5 ^ 0x61) * 0x01000193 cut to 32 bits, which is
  // 0xe40c292c.
  EXPECT_EQ(engine::animation_state_id(""), static_cast<std::int32_t>(0x811c9dc5u));
  EXPECT_EQ(engine::animation_state_id("a"), static_cast<std::int32_t>(0xe40c292cu));
  EXPECT_EQ(engine::animation_state_id("foobar"), static_cast<std::int32_t>(0xbf9cf968u));
}

TEST(AnimationPlayer, StartsEveryLayerInItsRestState) {
  Fixture f;
  // Two layers exist because the highest layer named by a state is 1, that of Wave.
  EXPECT_EQ(f.player->layer_count(), 2);
  EXPECT_EQ(f.state(0), "Rest");
  EXPECT_EQ(f.state(1), "Wave");
  EXPECT_EQ(f.player->current_state_id(), engine::animation_state_id("Rest"));
  EXPECT_EQ(f.t(), 0.0f);
  ASSERT_EQ(f.player->clips().size(), 4u);
  EXPECT_EQ(f.player->clips()[1].name, "Dance");
  EXPECT_EQ(f.player->layer_of(engine::animation_state_id("Wave")), 1);
  // An unknown id gives -1, which cannot be confused with a real layer since those count from 0.
  EXPECT_EQ(f.player->layer_of(engine::animation_state_id("Nope")), -1);
  EXPECT_EQ(f.player->find_state("Spin")->id, engine::animation_state_id("Spin"));
}

// The normalized time keeps growing past 1 for looping and non-looping states alike.
class NormalizedTimeBoundary : public testing::TestWithParam<const char*> {};

// The time is not wrapped: its whole part counts finished passes and its fraction is the place
// within the current one. Nine steps of 0.25 s in a 1 s clip give 2.25, two full passes and a
// quarter. Even the non-looping state stays current after its end.
TEST_P(NormalizedTimeBoundary, IsExactlyOneAtTheEndOfAPassAndGrowsPastIt) {
  Fixture f;
  f.player->play(GetParam());
  f.player->apply_now();
  f.w.step(3);
  EXPECT_EQ(f.t(), 0.75f);  // just before
  f.w.step();
  EXPECT_EQ(f.t(), 1.0f);  // at
  f.w.step();
  EXPECT_EQ(f.t(), 1.25f);  // after
  f.w.step(4);
  EXPECT_EQ(f.t(), 2.25f);
  EXPECT_EQ(f.state(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(LoopingAndNot, NormalizedTimeBoundary, testing::Values("Rest", "Dance"));

TEST(AnimationPlayer, ARequestTakesEffectAtTheNextAdvanceNotAtOnce) {
  Fixture f;
  f.w.step(2);
  // play() only records the request. The next advance first switches the state and then moves it,
  // so Dance reads 0.25 after that step, not 0, and the start is reported then too.
  ASSERT_TRUE(f.player->play("Dance"));
  EXPECT_EQ(f.state(), "Rest");  // still the old state
  EXPECT_EQ(f.t(), 0.5f);
  EXPECT_TRUE(f.watcher.started.empty());
  f.w.step();
  EXPECT_EQ(f.state(), "Dance");
  EXPECT_EQ(f.t(), 0.25f);  // applied, then advanced by one step
  EXPECT_EQ(f.watcher.started, (Journal{"Sculpt:Dance"}));
}

TEST(AnimationPlayer, ApplyNowMakesTheNewStateReadableAtOnceAtItsStart) {
  Fixture f;
  f.w.step(2);
  f.player->play(engine::animation_state_id("Dance"), 0, 0.0f);
  // apply_now() acts as an advance of zero seconds: it carries out the pending request and reports
  // the start, but moves no time.
  f.player->apply_now();
  EXPECT_EQ(f.state(), "Dance");
  EXPECT_EQ(f.player->current_state_id(), engine::animation_state_id("Dance"));
  EXPECT_EQ(f.t(), 0.0f);
  EXPECT_EQ(f.watcher.started, (Journal{"Sculpt:Dance"}));
  f.w.step();
  EXPECT_EQ(f.t(), 0.25f);  // the zero step left nothing pending
  EXPECT_EQ(f.watcher.started.size(), 1u);
}

TEST(AnimationPlayer, WithoutAStartTimeANewStateStartsAtZeroAndTheCurrentOneGoesOn) {
  Fixture f;
  f.w.step(3);
  // With no start time, a request for the state already running changes nothing, so the 0.75 it
  // has reached stays and no start is reported. The same call for another state begins that one at
  // zero.
  f.player->play("Rest");  // the current state
  f.player->apply_now();
  EXPECT_EQ(f.t(), 0.75f);
  EXPECT_TRUE(f.watcher.started.empty());  // nothing took effect

  f.player->play("Spin");
  f.player->apply_now();
  EXPECT_EQ(f.state(), "Spin");
  EXPECT_EQ(f.t(), 0.0f);
}

TEST(AnimationPlayer, AStartTimeRestartsEvenTheCurrentState) {
  Fixture f;
  f.w.step(3);
  // An explicit 0.0 is a different request from no start time at all: it sends the current state
  // back from 0.75 to 0 and counts as a new start. The layer constant leaves it to the player to
  // find the layer that holds the state.
  f.player->play("Rest", AnimationPlayer::holding_layer, 0.0f);
  f.player->apply_now();
  EXPECT_EQ(f.t(), 0.0f);
  // Start times are normalized, not seconds: 0.5 of the 2 s Spin clip is 1 s in. One step then
  // adds 0.25 / 2 = 0.125.
  f.player->play("Spin", 0, 0.5f);
  f.player->apply_now();
  EXPECT_EQ(f.t(), 0.5f);
  f.w.step();
  EXPECT_EQ(f.t(), 0.625f);  // 1 s into a 2 s clip, plus 0.25 s
  EXPECT_EQ(f.watcher.started, (Journal{"Sculpt:Rest", "Sculpt:Spin"}));
}

TEST(AnimationPlayer, ALaterRequestForALayerReplacesAPendingOne) {
  Fixture f;
  f.player->play("Dance");
  // A layer keeps one pending request, so Dance is dropped before it takes effect and its start is
  // not reported.
  f.player->play("Spin");
  f.w.step();
  EXPECT_EQ(f.state(), "Spin");
  EXPECT_EQ(f.watcher.started, (Journal{"Sculpt:Spin"}));
}

TEST(AnimationPlayer, LayersRunSideBySide) {
  Fixture f;
  // The request touches the layer that holds Dance, layer 0. Wave on layer 1 keeps its own time,
  // and both read 0.5 because both counted two steps from zero.
  f.player->play("Dance");
  f.w.step(2);
  EXPECT_EQ(f.state(0), "Dance");
  EXPECT_EQ(f.state(1), "Wave");
  EXPECT_EQ(f.t(0), 0.5f);
  EXPECT_EQ(f.t(1), 0.5f);
}

TEST(AnimationPlayer, SpeedZeroFreezesAndSpeedOneResumesFromTheSamePoint) {
  Fixture f;
  f.w.step(2);
  ASSERT_TRUE(f.player->set_speed(0.0f));
  // Five frozen steps add nothing and are not made up later, so the step at speed 1 reads 0.75. At
  // speed 2 a step is worth 0.25 * 2 = 0.5, giving 1.25.
  f.w.step(5);
  EXPECT_EQ(f.t(), 0.5f);
  ASSERT_TRUE(f.player->set_speed(1.0f));
  f.w.step();
  EXPECT_EQ(f.t(), 0.75f);
  f.player->set_speed(2.0f);
  f.w.step();
  EXPECT_EQ(f.t(), 1.25f);
}

TEST(AnimationPlayer, ADisabledPlayerOrInactiveObjectNeitherAdvancesNorAppliesRequests) {
  Fixture f;
  f.w.step();
  f.player->set_enabled(false);
  // The request is accepted while the player is disabled and stays pending through both kinds of
  // standstill. apply_now() later carries out this same request, without a second call to play().
  f.player->play("Dance");
  f.w.step(2);
  EXPECT_EQ(f.state(), "Rest");
  EXPECT_EQ(f.t(), 0.25f);
  EXPECT_FALSE(f.player->runs_this_frame());

  f.player->set_enabled(true);
  f.sculpt->set_active(false);
  f.w.step();
  EXPECT_EQ(f.state(), "Rest");

  f.player->apply_now();  // an explicit zero step works all the same
  EXPECT_EQ(f.state(), "Dance");
  f.sculpt->set_active(true);
  // Dance counts from the moment it was applied: the steps spent disabled or inactive are not
  // caught up, so one live step gives 0.25.
  f.w.step();
  EXPECT_EQ(f.t(), 0.25f);
}

TEST(AnimationPlayer, EventsOfALoopingStateRunOnEveryPass) {
  Fixture f([](AnimationControllerBuilder& b, EventProbe& p) {
    // An event time is a place within a pass, so in a looping state 0.5 matches the normalized
    // times 0.5, 1.5 and so on. An event runs in the step that reaches its time, not in the one
    // after.
    b.event("Rest", 0.5f, {hit(p, "half")});
  });
  f.w.step(1);
  EXPECT_TRUE(f.events.empty());
  f.w.step(1);  // reaches 0.5
  EXPECT_EQ(f.events, (Journal{"half@0.5"}));
  f.w.step(4);  // reaches 1.5
  EXPECT_EQ(f.events, (Journal{"half@0.5", "half@1.5"}));
}

TEST(AnimationPlayer, EventsOfANonLoopingStateRunOnceIncludingAtItsStartAndEnd) {
  Fixture f([](AnimationControllerBuilder& b, EventProbe& p) {
    // The end event is added before the start event, so the test does not lean on the order of
    // adding.
    b.event("Dance", 1.0f, {hit(p, "end")});
    b.event("Dance", 0.0f, {hit(p, "start")});
  });
  f.player->play("Dance");
  f.player->apply_now();  // the zero step counts the start point
  EXPECT_EQ(f.events, (Journal{"start@0"}));
  // The start point belongs to the first advance alone. If later steps counted the time they begin
  // at, "start" would run again here.
  f.w.step(3);
  EXPECT_EQ(f.events.size(), 1u);
  f.w.step();
  EXPECT_EQ(f.events, (Journal{"start@0", "end@1"}));
  // Dance reaches 3.0 by now, yet "end" stays at one hit: without looping, later passes carry no
  // events.
  f.w.step(8);
  EXPECT_EQ(f.events.size(), 2u);
}

TEST(AnimationPlayer, EventsCrossedInOneStepRunInTimeOrder) {
  Fixture f([](AnimationControllerBuilder& b, EventProbe& p) {
    // Added in reverse on purpose: the events have to run by their time, not by the order in which
    // they were added.
    b.event("Spin", 0.9f, {hit(p, "late")});
    b.event("Spin", 0.1f, {hit(p, "early")});
  });
  f.player->play("Spin", 0, 0.0f);
  f.w.world.clock().set_frame_step(2.5, f.w.world.log());  // 1.25 passes at once
  f.w.step();
  // The step of 2.5 s moves the 2 s clip from 0 to 1.25, past 0.1, 0.9 and 1.1. The time is moved
  // in full before any event runs, so the three hits read 1.25 instead of their own times.
  EXPECT_EQ(f.events, (Journal{"early@1.25", "late@1.25", "early@1.25"}));
}

TEST(AnimationPlayer, AnEventMayRequestAStateOrDestroyThePlayerSafely) {
  Fixture f([](AnimationControllerBuilder& b, EventProbe& p) {
    b.event("Rest", 0.5f, {engine::Binding::call(*p.player, "Play", std::string("Spin"))});
    b.event("Rest", 0.75f, {hit(p, "gone")});
  });
  f.w.step(2);
  EXPECT_EQ(f.state(), "Rest");  // the event's request waits for the next advance
  // The pending Spin is applied before the time moves, so Rest never gets from 0.5 to 0.75 and its
  // second event is not crossed.
  f.w.step();
  EXPECT_EQ(f.state(), "Spin");
  EXPECT_TRUE(f.events.empty());  // Rest was left before 0.75

  Fixture g([](AnimationControllerBuilder& b, EventProbe& p) {
    b.event("Rest", 0.25f, {hit(p, "first")});
    b.event("Rest", 0.25f, {hit(p, "second")});
  });
  // Two events share the time 0.25 and the first destroys the object that holds the player. The
  // second must then be skipped in the same step, though it was already due. From here on the test
  // reads the journal alone, since the player may be gone.
  g.probe->on_hit = [&] { g.sculpt->destroy(); };
  g.w.step(2);
  EXPECT_EQ(g.events, (Journal{"first@0.25"}));  // nothing runs for a destroyed player
}

TEST(AnimationPlayer, ACrossFadeBlendsThenHandsOverAtTheTimeTheDestinationReached) {
  Fixture f;
  f.w.step(2);
  // The length of a fade is in seconds, unlike a start time. With 0.25 s steps a 0.5 s fade is
  // half done after the first step and hands over in the second.
  ASSERT_TRUE(f.player->cross_fade("Dance", 0.5f));
  EXPECT_FALSE(f.player->is_blending());  // not yet in effect
  f.w.step();
  EXPECT_TRUE(f.player->is_blending());
  EXPECT_EQ(f.state(), "Rest");  // the source stays current
  EXPECT_EQ(f.t(), 0.75f);
  // The destination is reported as started when the fade begins, while reads still name the
  // source. The hand-over makes no further report.
  EXPECT_EQ(f.watcher.started, (Journal{"Sculpt:Dance"}));
  f.w.step();  // 0.5 s of blending
  EXPECT_FALSE(f.player->is_blending());
  EXPECT_EQ(f.state(), "Dance");
  // Dance has been advancing since the fade began, so it carries on at 0.5 after the hand-over
  // instead of starting again at zero.
  EXPECT_EQ(f.t(), 0.5f);
}

TEST(AnimationPlayer, ACrossFadeBlendsThePoseAndFreezesWithTheSpeed) {
  Fixture f([](AnimationControllerBuilder& b, EventProbe&) {
    // With a single key the scale is 4 at any time, so the source's part of the mix does not
    // depend on how far Big has played.
    b.clip("Big", 1.0, {{0.0f, {0, 0, 0}, {4, 4, 4}}});
    b.state("Big", "Big", true);
  });
  f.player->play("Big");
  // Big has to be in effect before the fade is asked for. A layer holds one pending request, so
  // without this the cross-fade would replace the play and blend from Rest.
  f.player->apply_now();
  f.player->cross_fade("Dance", 1.0f);
  f.w.step(2);  // halfway: Big (4) and Dance at 0.5 (1.5) mixed evenly
  EXPECT_TRUE(f.player->is_blending());
  // After 0.5 s of a 1 s fade both sides weigh one half: (4 + 1.5) / 2 = 2.75.
  EXPECT_FLOAT_EQ(f.sculpt->transform().local_scale().x, 2.75f);
  f.player->set_speed(0.0f);
  // Ten steps are 2.5 s, longer than the whole fade. That it still blends shows that the fade is
  // driven by the same scaled time as the clips.
  f.w.step(10);
  EXPECT_TRUE(f.player->is_blending());
  f.player->set_speed(1.0f);
  f.w.step(2);
  EXPECT_FALSE(f.player->is_blending());
  EXPECT_EQ(f.state(), "Dance");
  EXPECT_EQ(f.t(), 1.0f);
}

// A request made while a layer blends: a play ends the blend at once, a new cross-fade starts
// over from the source, and one made by an event in the step that ends the blend takes effect
// at the next advance, as any other.
TEST(AnimationPlayer, ARequestDuringACrossFadeReplacesItOrFollowsIt) {
  {
    SCOPED_TRACE("play");
    Fixture f;
    f.player->cross_fade("Dance", 1.0f);
    f.w.step(2);
    // Spin starts from zero, and one step in its 2 s clip gives 0.125. Nothing of the
    // half-finished fade to Dance is carried over.
    f.player->play("Spin");
    f.w.step();
    EXPECT_FALSE(f.player->is_blending());
    EXPECT_EQ(f.state(), "Spin");
    EXPECT_EQ(f.t(), 0.125f);
  }
  {
    SCOPED_TRACE("cross-fade");
    Fixture f;
    f.player->cross_fade("Dance", 1.0f);
    f.w.step(2);
    // Dance had reached the middle of its fade but was not yet current, so the new fade starts
    // from Rest. It needs its full 0.5 s, two steps, in which Spin gets to 0.5 / 2 = 0.25.
    f.player->cross_fade("Spin", 0.5f);
    f.w.step();
    EXPECT_TRUE(f.player->is_blending());
    EXPECT_EQ(f.state(), "Rest");
    f.w.step();
    EXPECT_FALSE(f.player->is_blending());
    EXPECT_EQ(f.state(), "Spin");
    EXPECT_EQ(f.t(), 0.25f);
  }
  {
    SCOPED_TRACE("event at the hand-over");
    // Declared before the fixture because the callback below runs inside the fixture's
    // constructor, when `f` cannot be used yet. The event reads the pointer through a reference at
    // a later step, after it has been set.
    AnimationPlayer* player = nullptr;
    Fixture f([&](AnimationControllerBuilder& b, EventProbe& probe) {
      b.event("Dance", 0.5f, {hit(probe, "half")});
      probe.on_hit = [&] { player->play("Spin"); };
    });
    player = f.player;
    f.player->cross_fade("Dance", 0.5f);
    f.w.step(2);  // the blend ends as Dance reaches 0.5, whose event asks for Spin
    EXPECT_FALSE(f.player->is_blending());
    EXPECT_EQ(f.state(), "Dance");
    f.w.step();
    EXPECT_EQ(f.state(), "Spin");
    EXPECT_EQ(f.events, (Journal{"half@0.5"}));
  }
}

TEST(AnimationPlayer, ACrossFadeOfZeroSecondsIsAPlayFromTheStart) {
  Fixture f;
  f.w.step(2);
  // A plain play("Rest") would leave the running state at 0.5. A fade of no length restarts it
  // like a play with a start time of 0, and no blend begins.
  f.player->cross_fade("Rest", 0.0f);
  f.player->apply_now();
  EXPECT_FALSE(f.player->is_blending());
  EXPECT_EQ(f.t(), 0.0f);
}

TEST(AnimationPlayer, PoseKeysAreInterpolatedAndHeldAtTheEndOfANonLoopingState) {
  Fixture f;
  // The keys of Dance turn from 0 to 90 degrees about y and scale from 1 to 2, so the middle is 45
  // degrees and 1.5. Forward then points evenly between its old direction and x, with both parts
  // equal to sqrt(0.5).
  f.player->play("Dance");
  f.w.step(2);  // halfway between a quarter turn about y and none
  const auto& tr = f.sculpt->transform();
  const float h = std::sqrt(0.5f);
  expect_near(tr.local_rotation() * engine::world_forward, {h, 0, h});
  EXPECT_FLOAT_EQ(tr.local_scale().x, 1.5f);
  // The time moves on to 1.25, but the pose is sampled no further than the last key: a full
  // quarter turn and scale 2.
  f.w.step(3);  // 1.25
  expect_near(tr.local_rotation() * engine::world_forward, {1, 0, 0});
  EXPECT_FLOAT_EQ(tr.local_scale().y, 2.0f);
}

TEST(AnimationPlayer, PoseKeysWrapInALoopingState) {
  Fixture f([](AnimationControllerBuilder& b, EventProbe&) {
    b.clip("Grow", 1.0, {{0.0f, {0, 0, 0}, {1, 1, 1}}, {1.0f, {0, 0, 0}, {3, 3, 3}}});
    b.state("Grow", "Grow", true);
  });
  f.player->play("Grow");
  // The keys are sampled at the fraction of the time: 1.25 becomes 0.25, and 1 + 0.25 * (3 - 1) =
  // 1.5.
  f.w.step(5);  // 1.25: a quarter into the second pass
  EXPECT_FLOAT_EQ(f.sculpt->transform().local_scale().z, 1.5f);
}

TEST(AnimationPlayer, AClipWithoutKeysLeavesThePoseAlone) {
  Fixture f;
  // Rest has no pose keys, so the player must write nothing at all. A scale of 1 would not tell
  // that apart from a reset to the default.
  f.sculpt->transform().set_local_scale({3, 3, 3});
  f.w.step(3);
  EXPECT_EQ(f.sculpt->transform().local_scale(), Vec3(3, 3, 3));
}

// Bad clip lengths are clamped to 1 ms so normalized times stay finite.
class BadClipLength : public testing::TestWithParam<double> {};

TEST_P(BadClipLength, IsClampedToOneMillisecondWithALoggedError) {
  test::TestWorld w;
  AnimationControllerBuilder b(w.world.log());
  b.clip("Broken", GetParam());
  const auto controller = b.build();
  EXPECT_EQ(controller->clips()[0].length, engine::min_clip_length);
  // A bad length is corrected with one error that names the clip, and the clip itself is kept, so
  // states can still refer to it.
  EXPECT_EQ(errors_with(w.log, "Broken"), 1);
}

// NaN needs a case of its own: comparisons with it are false, so a check that asks merely whether
// the length is too small would let it through.
INSTANTIATE_TEST_SUITE_P(ZeroNegativeAndNotFinite, BadClipLength,
                         testing::Values(0.0, -1.0, std::nan(""),
                                         std::numeric_limits<double>::infinity()));

TEST(AnimationPlayer, ATinyClipStillGivesAFiniteNormalizedTime) {
  Fixture f([](AnimationControllerBuilder& b, EventProbe&) {
    b.clip("Zero", 0.0);
    b.state("Zero", "Zero", false);
  });
  f.player->play("Zero");
  f.w.step();
  EXPECT_TRUE(std::isfinite(f.t()));
  // The clamped length is 0.001 s, so one step of 0.25 s is worth 250 passes.
  EXPECT_EQ(f.t(), 250.0f);
}

TEST(AnimationPlayer, RefusesABadSpeedAndKeepsTheOldOne) {
  // A new fixture for each value keeps the error count at one per refusal. The old speed is 0.5
  // rather than 1, so a reset to the default would be noticed.
  for (float bad : {nan, inf, -1.0f}) {
    Fixture f;
    f.player->set_speed(0.5f);
    EXPECT_FALSE(f.player->set_speed(bad));
    EXPECT_EQ(f.player->speed(), 0.5f);
    EXPECT_EQ(errors_with(f.w.log, "Refused the playback speed"), 1);
  }
}

TEST(AnimationPlayer, AnAuthoredBadSpeedIsLoggedAndPlaysAtOne) {
  Fixture f;
  const engine::TypeInfo* info = engine::Registry::shared().find("AnimationPlayer");
  // Assigning through the type's setting skips the check in set_speed() and succeeds. The bad
  // value is caught later, in settings_edited(), which falls back to 1 because there is no earlier
  // good speed to keep.
  ASSERT_TRUE(info->setting("speed")->assign(*f.player, -2.0f).ok());
  f.player->settings_edited();
  EXPECT_EQ(f.player->speed(), 1.0f);
  EXPECT_EQ(errors_with(f.w.log, "plays at 1 instead"), 1);
}

TEST(AnimationPlayer, RefusesUnknownStatesLayersAndStartTimesWithoutChange) {
  Fixture f;
  // One step moves Rest to 0.25, so the checks at the end can tell an untouched player from one
  // that was restarted.
  f.w.step();
  struct Case {
    std::function<bool()> request;
    const char* logged;
  };
  // Layer 1 exists but does not hold Dance, so it gets a different message from layers 2 and -5,
  // which do not exist. Start times and fade lengths must be finite and not negative.
  const std::vector<Case> cases = {
      {[&] { return f.player->play("Nope"); }, "has no such state"},
      {[&] { return f.player->play(12345); }, "has no such state"},
      {[&] { return f.player->play("Dance", 2); }, "has no layer 2"},
      {[&] { return f.player->play("Dance", -5); }, "has no layer -5"},
      {[&] { return f.player->play("Dance", 1); }, "the state is on layer 0"},
      {[&] { return f.player->play("Dance", 0, nan); }, "from the normalized time"},
      {[&] { return f.player->play("Dance", 0, -0.5f); }, "from the normalized time"},
      {[&] { return f.player->cross_fade("Dance", -1.0f); }, "it must be zero or more seconds"},
      {[&] { return f.player->cross_fade("Dance", inf); }, "it must be zero or more seconds"},
  };
  for (const Case& c : cases) {
    // Cleared before each request so that the count of 1 belongs to this case alone.
    f.w.log.clear();
    EXPECT_FALSE(c.request()) << c.logged;
    EXPECT_EQ(errors_with(f.w.log, c.logged), 1) << c.logged;
  }
  // Carries out whatever is pending. With Rest still at 0.25 and no start reported, none of the
  // refused calls can have left a request behind.
  f.player->apply_now();
  EXPECT_EQ(f.state(), "Rest");
  EXPECT_EQ(f.t(), 0.25f);
  EXPECT_TRUE(f.watcher.started.empty());
}

TEST(AnimationPlayer, ReadingALayerOutOfRangeIsLoggedAndReadsZero) {
  Fixture f;
  EXPECT_EQ(f.t(7), 0.0f);
  EXPECT_EQ(f.player->current_state_id(-1), 0);
  EXPECT_FALSE(f.player->is_blending(2));
  // Each of the three reads logs its own error and still returns a harmless value, so callers get
  // zero or false instead of a failure.
  EXPECT_EQ(errors_with(f.w.log, "has no layer"), 3);
}

TEST(AnimationPlayer, WithoutAControllerReadsAreQuietAndRequestsLogged) {
  test::TestWorld w;
  engine::register_playback_types();
  AnimationPlayer* player = nullptr;
  w.start_with([&](engine::Scene& s) { player = &s.create_object("Bare").add<AnimationPlayer>(); });
  w.step();
  // The missing controller is reported once, with the object's name, by the end of the first step.
  // The log is then cleared so that the reads below can be checked for silence at every level.
  EXPECT_EQ(errors_with(w.log, "\"Bare\" has no controller"), 1);
  w.log.clear();
  EXPECT_EQ(player->layer_count(), 0);
  EXPECT_EQ(player->normalized_time(), 0.0f);
  EXPECT_EQ(player->current_state_name(), "");
  EXPECT_TRUE(player->clips().empty());
  EXPECT_TRUE(w.log.lines().empty());
  EXPECT_FALSE(player->play("Rest"));
  EXPECT_EQ(errors_with(w.log, "has no controller"), 1);
}

TEST(AnimationControllerBuilder, RefusesBrokenStatesAndClampsEventTimes) {
  test::TestWorld w;
  AnimationControllerBuilder b(w.world.log());
  // The second clip "A" is dropped, not merged or renamed, which is why two clips remain in the
  // end: A and K.
  b.clip("A", 1.0).clip("A", 2.0);
  // The first two states are refused for their clip and their layer and do not claim the name, so
  // the third "S" is accepted. The fourth then finds the name taken.
  b.state("S", "Missing").state("S", "A", false, -1).state("S", "A").state("S", "A");
  // An event time past the end is moved to 1 and the event kept, while an event on an unknown
  // state is dropped. One event is left.
  b.event("S", 1.5f, {}).event("Missing", 0.5f, {});
  b.clip("K", 1.0, {{0.5f, {0, 0, 0}, {1, 1, 1}}, {nan, {0, 0, 0}, {1, 1, 1}}});
  // Asks for more layers than the states use. Layer 1 exists but is empty, so its rest state is -1
  // and the gap is logged.
  b.layers(2);
  const auto c = b.build();
  EXPECT_EQ(c->clips().size(), 2u);
  EXPECT_EQ(c->clips()[1].keys.size(), 1u);
  EXPECT_EQ(c->states().size(), 1u);
  ASSERT_EQ(c->events().size(), 1u);
  EXPECT_EQ(c->events()[0].time, 1.0f);
  EXPECT_EQ(c->rest_state(1), -1);
  for (const char* text : {"second animation clip named \"A\"", "no clip named \"Missing\"",
                           "layer -1 is not a layer", "its name or id is taken", "is moved to 1",
                           "event on \"Missing\"", "Dropped 1 pose key", "layer 1 holds no state"})
    EXPECT_EQ(errors_with(w.log, text), 1) << text;
}

TEST(AnimationPlayer, BindingsCallItsOperationsByNameAndItsStateReadsBack) {
  Fixture f;
  const engine::TypeInfo* info = engine::Registry::shared().find("AnimationPlayer");
  ASSERT_NE(info, nullptr);
  // Bindings run in the order given, and that matters here: ApplyNow before Play would leave Dance
  // pending and the state at Rest.
  engine::run_bindings({engine::Binding::call(*f.player, "Play", std::string("Dance")),
                        engine::Binding::call(*f.player, "ApplyNow")},
                       f.w.world.log());
  EXPECT_EQ(f.state(), "Dance");
  EXPECT_EQ(info->setting("state")->describe(*f.player), "Dance");
}

TEST(AnimationPlayer, AClonePlaysTheSameControllerFromItsRestState) {
  Fixture f;
  f.player->play("Dance");
  f.w.step(2);
  // The copy shares the controller object itself, hence the comparison of pointers, but none of
  // the playback state. The original is at Dance 0.5 while the copy begins at Rest 0 and joins in
  // from the next step.
  engine::SceneObject* copy = f.w.scene().clone(*f.sculpt, {1, 0, 0}, engine::identity_rotation());
  auto* cloned = copy->get<AnimationPlayer>();
  ASSERT_NE(cloned, nullptr);
  EXPECT_EQ(cloned->controller(), f.player->controller());
  EXPECT_EQ(cloned->current_state_name(), "Rest");
  f.w.step();
  EXPECT_EQ(cloned->normalized_time(), 0.25f);
}

}  // namespace

namespace {

// A clip whose node tracks hold one value throughout shows the same pose at any time: once
// shown, the nodes are left alone, as for a frozen clip; a clip that moves poses them anew.
TEST(AnimationPlayer, AClipWhoseTracksHoldStillPosesItsNodesOnce) {
  const engine::Quat quarter = glm::angleAxis(glm::radians(90.0f), engine::world_up);
  const engine::Quat half = glm::angleAxis(glm::radians(180.0f), engine::world_up);
  for (bool still : {true, false}) {
    SCOPED_TRACE(still ? "still" : "moving");
    test::TestWorld w;
    engine::register_playback_types();
    engine::SceneObject* node = nullptr;
    w.start_with([&](engine::Scene& s) {
      engine::SceneObject& o = s.create_object("Sculpt");
      node = &s.create_object("Node", &o);
      AnimationPlayer& p = o.add<AnimationPlayer>();
      engine::NodeTrack track;
      track.target = "Node";
      track.property = engine::NodeTrack::Property::rotation;
      track.times = {0.0f, 1.0f};
      // Equal keys make the track constant. The other case turns from 90 to 180 degrees, so no
      // sample of it can equal the identity rotation used below.
      track.rotations = {quarter, still ? quarter : half};
      AnimationControllerBuilder b(w.world.log());
      b.clip("Rest", 1.0, {}, {track}).state("Rest", "Rest", true);
      p.set_controller(b.build());
    });
    w.step(3);
    // Overwrites the pose from outside to find out whether the player writes it again. The still
    // clip leaves the identity in place, and the moving one replaces it in the next steps.
    node->transform().set_local_rotation(engine::identity_rotation());
    w.step(2);
    EXPECT_EQ(node->transform().local_rotation() == engine::identity_rotation(), still);
  }
}

}  // namespace

namespace {

// The builder works out each pair of rotation keys once; a sample between them must still be
// glm's slerp of the two keys to the bit, the long way round and nearly equal keys included.
TEST(NodeTrack, RotationSamplesAreTheSlerpOfTheirKeysToTheBit) {
  engine::Log log;
  engine::NodeTrack track;
  track.property = engine::NodeTrack::Property::rotation;
  const engine::Quat turn = glm::angleAxis(0.7f, glm::normalize(Vec3(1, 2, 3)));
  // A quaternion and its negative are the same rotation. Negating the third key makes its dot
  // product with the second negative, so slerp has to flip a sign to take the short arc. The next
  // key differs by so little that the dot product rounds to 1, where glm interpolates linearly.
  const std::vector<engine::Quat> keys = {
      engine::identity_rotation(), turn, -turn * turn,      // the second pair the long way round
      -turn * turn * glm::angleAxis(1e-4f, Vec3(0, 1, 0)),  // nearly the same: linear
      glm::angleAxis(3.1f, Vec3(0, 0, 1))};
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // Keys lie at 0, 1, 2 and so on, so cutting a time to an integer gives the index of the key
    // before it.
    track.times.push_back(static_cast<float>(i));
    track.rotations.push_back(keys[i]);
  }
  AnimationControllerBuilder b(log);
  b.clip("Turn", 4.0, {}, {track});
  const auto controller = b.build();
  const engine::NodeTrack& built = controller->clips()[0].tracks[0];
  ASSERT_EQ(built.spans.size(), keys.size() - 1);
  for (int step = 0; step <= 400; ++step) {
    const float t = static_cast<float>(step) * 0.01f;
    // Held to the last pair, since t = 4 would otherwise ask for a key beyond the end. That time
    // becomes w = 1 within the pair from 3 to 4.
    const auto i = std::min(static_cast<std::size_t>(t), keys.size() - 2);
    const float w = (t - built.times[i]) / (built.times[i + 1] - built.times[i]);
    // On a key the stored value itself is expected. At w = 1 glm's slerp can give the negated
    // quaternion after a sign flip, which is the same rotation but would fail an exact comparison.
    const engine::Quat expected = w == 0.0f ? built.rotations[i]
                                  : w == 1.0f && i + 2 == keys.size()
                                      ? built.rotations[i + 1]
                                      : glm::slerp(built.rotations[i], built.rotations[i + 1], w);
    EXPECT_EQ(built.sample_rotation(t), expected) << t;
  }
}

}  // namespace

namespace {

// A weights track writes the morph weights of its node, blends them across a cross-fade, and
// a clip that does not weigh them puts back those the node had at rest.
TEST(AnimationPlayer, WeightsTracksSetTheMorphWeightsOfTheirNode) {
  test::TestWorld w;
  engine::register_playback_types();
  engine::MorphWeights* morph = nullptr;
  AnimationPlayer* player = nullptr;
  w.start_with([&](engine::Scene& s) {
    engine::SceneObject& o = s.create_object("Sculpt");
    morph = &s.create_object("Face", &o).add<engine::MorphWeights>();
    // Set before the controller is given, so these are the weights at rest that the last check
    // expects back.
    morph->weights = {0.5f, 0.5f};
    player = &o.add<AnimationPlayer>();
    engine::NodeTrack smile;
    smile.target = "Face";
    smile.property = engine::NodeTrack::Property::weights;
    smile.width = 2;
    smile.times = {0.0f, 1.0f};
    // Stored key after key, `width` values for each time: {0, 1} at 0 s and {1, 0} at 1 s. At a
    // quarter of the way the node gets {0.25, 0.75}.
    smile.weights = {0.0f, 1.0f, 1.0f, 0.0f};
    // This track moves the same node but not its weights. A clip that merely touches the node must
    // still let the weights return to rest.
    engine::NodeTrack still;
    still.target = "Face";
    still.property = engine::NodeTrack::Property::position;
    still.times = {0.0f};
    still.values = {Vec3(0)};
    AnimationControllerBuilder b(w.world.log());
    b.clip("Smile", 1.0, {}, {smile}).clip("Rest", 1.0, {}, {still});
    b.state("Smile", "Smile").state("Rest", "Rest").rest("Smile");
    player->set_controller(b.build());
  });
  w.step_seconds(0.25);
  ASSERT_EQ(morph->weights.size(), 2u);
  EXPECT_NEAR(morph->weights[0], 0.25f, 0.02f);  // a frame either way
  // Both keys sum to 1, so any mix of them does too, whichever frame was sampled. Mixing up values
  // of different keys or columns would break the sum.
  EXPECT_FLOAT_EQ(morph->weights[0] + morph->weights[1], 1.0f) << "blended key by key";
  player->play("Rest");
  w.step(1);
  EXPECT_EQ(morph->weights, (std::vector<float>{0.5f, 0.5f})) << "back to rest";
}

// A cubic spline passes through its keys with the slopes of their tangents: a ramp whose
// tangents are its own slope samples as the ramp itself, and flat tangents ease in and out.
TEST(NodeTrack, CubicSplinesFollowTheirTangentsBetweenKeys) {
  engine::NodeTrack ramp;
  ramp.property = engine::NodeTrack::Property::position;
  ramp.cubic = true;
  ramp.times = {0.0f, 2.0f};
  ramp.values = {Vec3(0), Vec3(4, 0, 0)};
  // Two tangents per key, so four for two keys. They are slopes per second: 2 units a second over
  // 2 s gives the rise of 4, which makes the curve a straight line.
  ramp.tangents = {Vec3(2, 0, 0), Vec3(2, 0, 0), Vec3(2, 0, 0), Vec3(2, 0, 0)};
  for (float t : {0.0f, 0.5f, 1.0f, 1.5f, 2.0f})
    EXPECT_NEAR(ramp.sample_vector(t).x, 2.0f * t, 1e-5f) << t;
  ramp.tangents.assign(4, Vec3(0));
  // With flat tangents the spline is 3u^2 - 2u^3 of the way. At 0.5 s of 2 s, u = 0.25, which
  // gives 0.15625 * 4 = 0.625, behind the 1.0 of the straight ramp. The middle, u = 0.5, is
  // exactly half way.
  EXPECT_NEAR(ramp.sample_vector(0.5f).x, 4.0f * (3 * 0.0625f - 2 * 0.015625f), 1e-5f);
  EXPECT_NEAR(ramp.sample_vector(1.0f).x, 2.0f, 1e-5f);
  // Rotations come out of unit length whatever the tangents.
  engine::NodeTrack turn;
  turn.property = engine::NodeTrack::Property::rotation;
  turn.cubic = true;
  turn.times = {0.0f, 1.0f};
  turn.rotations = {engine::identity_rotation(), glm::angleAxis(1.0f, Vec3(0, 1, 0))};
  // These tangents pull the interpolated quaternion off unit length, so sampling has to normalize
  // it. A rotation that is not of unit length would also scale what it turns.
  turn.rotation_tangents.assign(4, engine::Quat(0.3f, 0.1f, 0.2f, 0.0f));
  EXPECT_NEAR(glm::length(turn.sample_rotation(0.4f)), 1.0f, 1e-5f);
}

}  // namespace
