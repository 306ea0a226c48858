// The look-at constraint: where it turns its object, when, and what it refuses.
#include "engine/camera/look_at_constraint.hpp"

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <glm/glm.hpp>
#include <limits>
#include <string>
#include <vector>

#include "engine/camera/camera.hpp"
#include "engine/camera/camera_types.hpp"
#include "engine/core/registry.hpp"
#include "tests/support/recording.hpp"
#include "tests/support/test_world.hpp"

namespace {

using engine::LookAtConstraint;
using engine::LookAtSource;
using engine::Vec3;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Callers pass any offset toward the target, not just a unit one, because only `toward` is
// normalized here: {10, 0, 0} means (1, 0, 0). It must not be zero, which has no direction.
// `actual` is compared as it comes, so a forward vector that has lost its unit length fails too.
void expect_direction(Vec3 actual, Vec3 toward) {
  const Vec3 expected = glm::normalize(toward);
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// "Viewer" at the origin looking along +z, constrained by A at (0, 0, 10) and B at (10, 0, 0).
struct Fixture {
  test::TestWorld w;
  // These point at objects the world owns. Once a test destroys A or B, its pointer may not be
  // followed after the next step, which frees the object.
  LookAtConstraint* constraint = nullptr;
  engine::SceneObject* viewer = nullptr;
  engine::SceneObject* a = nullptr;
  engine::SceneObject* b = nullptr;
  Fixture(float weight_a, float weight_b) {
    engine::register_camera_types();
    w.start_with([&](engine::Scene& s) {
      a = &s.create_object("A");
      a->transform().set_position({0, 0, 10});
      b = &s.create_object("B");
      b->transform().set_position({10, 0, 0});
      viewer = &s.create_object("Viewer");
      constraint = &viewer->add<LookAtConstraint>();
      // The order fixes the numbers the tests use: source 0 is A, source 1 is B.
      constraint->add_source({a, weight_a});
      constraint->add_source({b, weight_b});
    });
  }
  Vec3 forward() const { return viewer->transform().forward(); }
};

TEST(LookAtConstraint, TurnsTowardTheWeightedMeanAfterTheFramesUpdates) {
  Fixture f(1.0f, 3.0f);
  std::vector<Vec3> seen_in_update;
  // Added after the scene has started, so its first update comes in the next step. It records the
  // direction in every frame, which is why the size check below has to come before the second
  // step.
  f.w.scene().create_object("Watcher").add<test::Recording>().when_updated = [&](test::Recording&) {
    seen_in_update.push_back(f.forward());
  };
  expect_direction(f.forward(), {0, 0, 1});  // nothing happens at creation

  f.w.step();
  // Mean of (0, 0, 10) × 1 and (10, 0, 0) × 3.
  expect_direction(f.forward(), {7.5f, 0, 2.5f});
  EXPECT_TRUE(f.viewer->transform().up().y > 0.99f);  // keeps the world's up
  ASSERT_EQ(seen_in_update.size(), 1u);
  expect_direction(seen_in_update[0], {0, 0, 1});  // the frame's updates ran before the turn

  // It follows its sources, from wherever the object is.
  f.a->transform().set_position({0, 10, 10});
  f.viewer->transform().set_position({0, 0, -10});
  f.w.step();
  // The mean is a point in the world, so the viewer's position is taken off to get a direction:
  // A's move lifts the mean to (7.5, 2.5, 2.5), and from (0, 0, -10) that lies along (7.5, 2.5,
  // 12.5).
  expect_direction(f.forward(), Vec3(7.5f, 2.5f, 2.5f) - Vec3(0, 0, -10));
  EXPECT_TRUE(f.w.log.lines().empty());
}

// Only the total has to be positive, not each weight. A destroyed source keeps its place in the
// list with an empty object, so the numbers of the sources after it do not shift.
TEST(LookAtConstraint, WeightsAreTakenAsGivenAndDestroyedSourcesCountForNothing) {
  {
    Fixture f(2.0f, -1.0f);  // total 1: the mean is 2A - B
    f.w.step();
    expect_direction(f.forward(), {-10, 0, 20});
  }
  {
    Fixture f(5.0f, 1.0f);
    // If A still counted, the mean would be (10, 0, 50) / 6 and the viewer would face mostly along
    // +z; without it B alone decides.
    f.a->destroy();  // its weight leaves the total at once
    f.w.step();
    expect_direction(f.forward(), {10, 0, 0});
    EXPECT_EQ(f.constraint->source_count(), 2);
    EXPECT_TRUE(f.constraint->source(0).object.empty());
  }
}

// `arrange` runs on a started fixture before its first frame, while the viewer still faces +z;
// `what` names the case in a failure.
struct StayCase {
  const char* what;
  std::function<void(Fixture&)> arrange;
};

TEST(LookAtConstraint, LeavesTheObjectAsItIsWhenItHasNothingToLookAt) {
  const std::vector<StayCase> cases = {
      {"constraint inactive", [](Fixture& f) { f.constraint->set_constraint_active(false); }},
      {"component disabled", [](Fixture& f) { f.constraint->set_enabled(false); }},
      {"object inactive", [](Fixture& f) { f.viewer->set_active(false); }},
      {"all weights zero",
       [](Fixture& f) {
         // With a total of 0 there is no mean to divide out.
         f.constraint->set_source(0, {f.a, 0.0f});
         f.constraint->set_source(1, {f.b, 0.0f});
       }},
      {"total weight negative",
       [](Fixture& f) {
         // The total is 1 - 2 = -1. Dividing by it would still give a finite point, (20, 0, -10),
         // so this case fails if only a total of zero is ruled out.
         f.constraint->set_source(1, {f.b, -2.0f});
       }},
      {"every source destroyed",
       [](Fixture& f) {
         f.a->destroy();
         f.b->destroy();
       }},
      {"sources without objects",
       [](Fixture& f) {
         // The first has neither object nor weight. The second has a weight of 4 but no object, so
         // that weight must not enter the total.
         f.constraint->set_source(0, {});
         f.constraint->set_source(1, {nullptr, 4.0f});
       }},
      {"mean on the object itself",
       [](Fixture& f) {
         // With equal weights the mean of (0, 0, 10) and (10, 0, 0) is (5, 0, 5), exactly where
         // the viewer now stands. The offset is zero and gives no direction to turn to.
         f.viewer->transform().set_position({5, 0, 5});
       }},
  };
  for (const StayCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh world for each case, so no arrangement or log line carries over to the next.
    Fixture f(1.0f, 1.0f);
    c.arrange(f);
    f.w.step(2);
    expect_direction(f.forward(), {0, 0, 1});
    // Having nothing to look at is an ordinary state, not an error: nothing is logged in either
    // frame.
    EXPECT_TRUE(f.w.log.lines().empty());
  }
}

TEST(LookAtConstraint, ReadsAndWritesSourcesByNumberAndRefusesBadOnes) {
  Fixture f(0.5f, 0.5f);
  ASSERT_EQ(f.constraint->source_count(), 2);
  EXPECT_EQ(f.constraint->sources()[0].object.get(), f.a);
  EXPECT_EQ(f.constraint->source(1).object.get(), f.b);
  EXPECT_FLOAT_EQ(f.constraint->source(1).weight, 0.5f);

  // Point it at B alone, as a one-of-many switch does: every weight 0, then B's 1.
  for (int i = 0; i < f.constraint->source_count(); ++i) {
    // Read, change the weight, write back: the object in the copy goes back with it, so the source
    // keeps its target.
    LookAtSource s = f.constraint->source(i);
    s.weight = 0.0f;
    EXPECT_TRUE(f.constraint->set_source(i, s));
  }
  LookAtSource chosen = f.constraint->source(1);
  chosen.weight = 1.0f;
  EXPECT_TRUE(f.constraint->set_source(1, chosen));
  EXPECT_TRUE(f.w.log.lines().empty());

  // Out of range: an empty source, and nothing changes.
  for (int index : {-1, 2, 1000}) {
    // Index 2 is the first one past the end. Each of the three indices logs one error for the read
    // and one for the write, which makes the six lines counted below.
    const LookAtSource none = f.constraint->source(index);
    EXPECT_TRUE(none.object.empty());
    EXPECT_FLOAT_EQ(none.weight, 0.0f);
    EXPECT_FALSE(f.constraint->set_source(index, {f.a, 1.0f}));
  }
  EXPECT_TRUE(f.w.log.contains(engine::LogLevel::error,
                               "Cannot read source 2 of the look-at constraint on \"Viewer\": it "
                               "has 2 sources."));
  EXPECT_TRUE(f.w.log.contains(engine::LogLevel::error,
                               "Cannot write source -1 of the look-at constraint on \"Viewer\": "
                               "it has 2 sources."));
  EXPECT_EQ(f.w.log.lines().size(), 6u);

  // Non-finite weights are refused on every way in.
  f.w.log.clear();
  EXPECT_FALSE(f.constraint->set_source(0, {f.a, kNaN}));
  EXPECT_FALSE(f.constraint->set_source(0, {f.a, std::numeric_limits<float>::infinity()}));
  // A refused source is not appended with some other weight; the count stays at 2.
  EXPECT_FALSE(f.constraint->add_source({f.a, kNaN}));
  EXPECT_EQ(f.w.log.lines().size(), 3u);
  EXPECT_TRUE(f.w.log.contains(engine::LogLevel::error,
                               "Refused the weight nan for source 0 of the look-at constraint on "
                               "\"Viewer\": it must be a finite number."));
  EXPECT_EQ(f.constraint->source_count(), 2);
  // Still the zero written by the loop above: a refused write leaves the old weight alone.
  EXPECT_FLOAT_EQ(f.constraint->source(0).weight, 0.0f);

  f.w.step();
  // A has weight 0 and B has 1, so the viewer faces B squarely. Had any of the refused writes of A
  // taken effect, the direction would be off.
  expect_direction(f.forward(), {10, 0, 0});
}

// Settings are assigned while the scene is being built and do not pass through set_source, so a
// bad weight gets in and is caught only when the component is created.
TEST(LookAtConstraint, AuthoredNonFiniteWeightsAreZeroedAtCreation) {
  engine::register_camera_types();
  // The types must be registered first, since the result of the lookup is dereferenced without a
  // check.
  const engine::TypeInfo& info = *engine::Registry::shared().find("LookAtConstraint");
  test::TestWorld w;
  w.start_with([&](engine::Scene& s) {
    auto& a = s.create_object("A");
    a.transform().set_position({0, 0, 10});
    auto& b = s.create_object("B");
    b.transform().set_position({10, 0, 0});
    auto& c = s.create_object("Viewer").add<LookAtConstraint>();
    engine::LookAtSources authored{{{&a, kNaN}, {&b, 1.0f}}};
    // The assignment itself succeeds even with a NaN in the list; the error checked below is
    // logged by the time the scene has started.
    const auto assigned = info.setting("sources")->assign(c, std::any(authored));
    ASSERT_TRUE(assigned.ok()) << assigned.error().message;
  });
  EXPECT_TRUE(w.log.contains(engine::LogLevel::error,
                             "Refused the weight nan for source 0 of the look-at constraint on "
                             "\"Viewer\": it must be a finite number."));
  auto& c = w.get<LookAtConstraint>("Viewer");
  EXPECT_FLOAT_EQ(c.source(0).weight, 0.0f);
  // A NaN left in place would spread through the weighted sum and its total; as a zero it leaves B
  // to decide alone.
  w.step();
  expect_direction(w.object("Viewer").transform().forward(), {10, 0, 0});
}

// A reference to an object inside the cloned tree is redirected to its copy, while one to an
// object outside keeps its target. Weights and the active flag are copied too.
TEST(LookAtConstraint, ClonesPointAtTheCopiesOfSourcesClonedWithThem) {
  engine::register_camera_types();
  test::TestWorld w;
  w.start_with([](engine::Scene& s) {
    auto& outside = s.create_object("Outside");
    outside.transform().set_position({0, 50, 0});
    auto& rig = s.create_template("Rig");
    auto& target = s.create_object("Target", &rig);
    target.transform().set_local_position({10, 0, 0});
    auto& c = s.create_object("Viewer", &rig).add<LookAtConstraint>();
    c.add_source({&target, 1.0f});
    c.add_source({&outside, 0.0f});
    c.set_constraint_active(false);
  });
  engine::SceneObject* copy =
      w.scene().clone(*w.scene().find_template("Rig"), {0, 0, 100}, engine::identity_rotation());
  ASSERT_NE(copy, nullptr);
  auto* c = copy->find("Viewer")->get<LookAtConstraint>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->source(0).object.get(), copy->find("Target"));
  EXPECT_EQ(c->source(1).object.get(), w.scene().find("Outside"));
  EXPECT_FLOAT_EQ(c->source(0).weight, 1.0f);
  EXPECT_FALSE(c->constraint_active());

  // The clone took over the inactive flag, so without this the step would not turn it. The copied
  // target is at (10, 0, 100) and the copied viewer at (0, 0, 100), hence +x; the template's own
  // target would lie along (10, 0, -100) instead.
  c->set_constraint_active(true);
  w.step();
  expect_direction(copy->find("Viewer")->transform().forward(), {1, 0, 0});
}

}  // namespace
