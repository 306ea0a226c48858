// Camera gestures of the gallery: the first size, one-finger pan and orbit judged by where the
// sculpture lands on screen, which finger keeps control, two-finger pan or zoom, the zoom
// limits and the look-at switch.
#include "app/gallery/camera_control.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/camera/look_at_constraint.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"
#include "tests/app/gallery/gallery_fixture.hpp"

namespace {

using app::CameraControl;
using engine::LogLevel;
using engine::Quat;
using engine::TouchPhase;
using engine::Vec2;
using engine::Vec3;
using gallerytest::GalleryTest;

constexpr float view_size = 20.0f;
// The screen is 2000 pixels high, so a world unit spans 1000 / view_size pixels; at this speed
// a panned camera travels exactly as far as the finger does on screen.
constexpr float follow_speed = view_size / 1000.0f;

class CameraControlTest : public GalleryTest {
 protected:
  // A camera 20 units in front of the sculpture, looking at it, sized view_size on its first
  // update.
  void build(Quat camera_rotation = engine::identity_rotation(), bool with_constraint = false) {
    w.world.set_screen_size({1000.0f, 2000.0f});
    w.start_with([&](engine::Scene& s) {
      auto& sculpt = s.create_object("Sculpt");
      sculpt.transform().set_position({2.0f, 1.0f, 0.0f});
      auto& cam = s.create_object("Camera");
      cam.transform().set_pose(camera_rotation * Vec3(0.0f, 0.0f, -20.0f), camera_rotation);
      add_camera(cam);
      auto& control = cam.add<CameraControl>();
      control.orthographicsize = view_size;
      control.moveSpeed = follow_speed;
      if (with_constraint) {
        auto& constraint = cam.add<engine::LookAtConstraint>();
        for (const char* name : {"TargetA", "TargetB", "TargetC"}) {
          constraint.add_source({engine::Ref<engine::SceneObject>(s.create_object(name)), 0.5f});
        }
        constraint.set_constraint_active(false);
      }
    });
    w.step();  // first frame and first update
  }

  CameraControl& control() { return w.get<CameraControl>("Camera"); }
  engine::Camera& camera() { return w.get<engine::Camera>("Camera"); }
  engine::Transform& camera_pose() { return w.object("Camera").transform(); }
  engine::SceneObject& sculpt() { return w.object("Sculpt"); }
  Vec2 sculpt_on_screen() { return on_screen(camera(), sculpt()); }
  float size() { return camera().orthographic_size(); }
};

void expect_near(Vec2 actual, Vec2 expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

void expect_near(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(CameraControlTest, FirstUpdateSetsItsSizeUnclampedAndTheFirstPinchClampsIt) {
  w.start_with([&](engine::Scene& s) {
    auto& cam = s.create_object("Camera");
    add_camera(cam);
    cam.add<CameraControl>().orthographicsize = 80.0f;  // above maxZoom
  });
  EXPECT_TRUE(control().first_update_pending());
  w.step();
  EXPECT_FLOAT_EQ(size(), 80.0f);
  EXPECT_FALSE(control().first_update_pending());
  camera().set_orthographic_size(30.0f);
  w.step();
  EXPECT_FLOAT_EQ(size(), 30.0f);  // once only

  camera().set_orthographic_size(80.0f);
  auto& input = w.world.input();
  input.press(1, {400.0f, 1000.0f});
  input.press(2, {600.0f, 1000.0f});
  w.step();
  move(2, {598.0f, 1000.0f});  // a slight pinch would give 81
  EXPECT_FLOAT_EQ(size(), 50.0f);
}

// One-finger pan, whatever way the camera is turned: the sculpture follows the finger.
struct PanCase {
  std::string name;
  Quat camera_rotation;
};

class OneFingerPan : public CameraControlTest, public ::testing::WithParamInterface<PanCase> {};

TEST_P(OneFingerPan, TheSculptureFollowsTheFingerFromItsFirstMovedFrame) {
  build(GetParam().camera_rotation);
  const Vec2 start = sculpt_on_screen();
  const Vec3 camera_start = camera_pose().position();

  press(1, {300.0f, 900.0f});
  EXPECT_EQ(control().pan_finger_id(), 1);
  expect_near(camera_pose().position(), camera_start);  // nothing moves as the finger lands

  move(1, {330.0f, 880.0f});
  expect_near(sculpt_on_screen(), start + Vec2(30.0f, -20.0f));
  move(1, {310.0f, 950.0f});
  expect_near(sculpt_on_screen(), start + Vec2(10.0f, 50.0f));

  w.step();  // the finger rests: stationary
  expect_near(sculpt_on_screen(), start + Vec2(10.0f, 50.0f));
  release(1);
  expect_near(sculpt_on_screen(), start + Vec2(10.0f, 50.0f));
  EXPECT_FLOAT_EQ(size(), view_size);
  EXPECT_TRUE(w.log.lines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    CameraTurns, OneFingerPan,
    ::testing::Values(PanCase{"Straight", engine::identity_rotation()},
                      PanCase{"TurnedAside", glm::angleAxis(glm::radians(90.0f), engine::world_up)},
                      PanCase{"Rolled", glm::angleAxis(glm::radians(30.0f), engine::world_forward)},
                      PanCase{"LookingDown",
                              glm::angleAxis(glm::radians(60.0f), engine::world_right) *
                                  glm::angleAxis(glm::radians(20.0f), engine::world_up)}),
    [](const auto& param_info) { return param_info.param.name; });

TEST_F(CameraControlTest, OrbitKeepsTheSculptureInPlaceWhileTheCameraTravelsAroundIt) {
  build();
  control().ToggleOrbitMode(true);
  control().SetSculpt(engine::Ref<engine::SceneObject>(sculpt()));
  const Vec3 pivot = sculpt().transform().position();
  const Vec2 start = sculpt_on_screen();
  const float distance = glm::distance(camera_pose().position(), pivot);

  // A finger moving right takes the camera to its right around the sculpture.
  press(1, {500.0f, 500.0f});
  const Vec3 before = camera_pose().position();
  const Vec3 right_before = camera_pose().right();
  move(1, {550.0f, 500.0f});
  expect_near(sculpt_on_screen(), start);
  EXPECT_NEAR(glm::distance(camera_pose().position(), pivot), distance, 1e-3f);
  EXPECT_GT(glm::dot(camera_pose().position() - before, right_before), 1.0f);
  EXPECT_NEAR(camera_pose().position().y, before.y, 1e-4f);
  // 50 pixels at 0.2 degrees a pixel, about the vertical through the sculpture.
  const auto level_of = [&](Vec3 p) { return glm::normalize(Vec2(p.x - pivot.x, p.z - pivot.z)); };
  const float turned =
      glm::degrees(std::acos(glm::dot(level_of(before), level_of(camera_pose().position()))));
  EXPECT_NEAR(turned, 10.0f, 1e-2f);

  // A finger moving up takes it upward over the sculpture.
  const Vec3 level = camera_pose().position();
  move(1, {550.0f, 600.0f});
  expect_near(sculpt_on_screen(), start);
  EXPECT_NEAR(glm::distance(camera_pose().position(), pivot), distance, 1e-3f);
  EXPECT_GT(camera_pose().position().y, level.y + 1.0f);
  EXPECT_LT(glm::dot(camera_pose().forward(), engine::world_up), 0.0f);  // looking down at it

  // Both at once, with a pivot that has moved since: still in place.
  sculpt().transform().set_position({-3.0f, 2.0f, 1.0f});
  const Vec2 moved = sculpt_on_screen();
  move(1, {480.0f, 570.0f});
  expect_near(sculpt_on_screen(), moved);
  EXPECT_FLOAT_EQ(size(), view_size);
}

TEST_F(CameraControlTest, OrbitWithoutASculptureChangesNothingAndPanningStillWorks) {
  build();
  control().ToggleOrbitMode(true);
  const Vec3 position = camera_pose().position();
  const Quat rotation = camera_pose().rotation();
  press(1, {500.0f, 500.0f});
  move(1, {560.0f, 540.0f});
  EXPECT_EQ(camera_pose().position(), position);
  EXPECT_EQ(camera_pose().rotation(), rotation);

  control().ToggleOrbitMode(false);
  const Vec2 start = sculpt_on_screen();
  move(1, {570.0f, 540.0f});
  expect_near(sculpt_on_screen(), start + Vec2(10.0f, 0.0f));
  EXPECT_TRUE(w.log.lines().empty());
}

TEST_F(CameraControlTest, TheFingerThatBeganAloneKeepsControlAfterASecondComesAndGoes) {
  build();
  const Vec2 start = sculpt_on_screen();
  press(1, {300.0f, 300.0f});
  press(2, {700.0f, 700.0f});  // began beside another: never remembered
  EXPECT_EQ(control().pan_finger_id(), 1);
  release(2);
  expect_near(sculpt_on_screen(), start);

  move(1, {320.0f, 300.0f});
  expect_near(sculpt_on_screen(), start + Vec2(20.0f, 0.0f));

  // The first finger lifts while the second stays: the second one drives nothing.
  press(2, {700.0f, 700.0f});
  release(1);
  move(2, {750.0f, 700.0f});
  move(2, {750.0f, 760.0f});
  expect_near(sculpt_on_screen(), start + Vec2(20.0f, 0.0f));

  // Until a finger begins again as the only touch.
  release(2);
  press(2, {100.0f, 100.0f});
  EXPECT_EQ(control().pan_finger_id(), 2);
  move(2, {100.0f, 130.0f});
  expect_near(sculpt_on_screen(), start + Vec2(20.0f, 30.0f));
}

// Two fingers from (400, 1000) and (600, 1000), each moved once in the same frame (or left
// still, for a zero change).
struct TwoFingerCase {
  std::string name;
  Vec2 change0;
  Vec2 change1;
  bool pans;  // otherwise zooms
};

class TwoFingers : public CameraControlTest, public ::testing::WithParamInterface<TwoFingerCase> {};

TEST_P(TwoFingers, PanByTheFirstFingerOrZoomByTheChangeOfDistance) {
  const TwoFingerCase& c = GetParam();
  build();
  const Vec2 p0{400.0f, 1000.0f};
  // The second finger starts on the bottom edge so that its change keeps every digit.
  const Vec2 p1{600.0f, 0.0f};
  auto& input = w.world.input();
  input.press(1, p0);
  input.press(2, p1);
  w.step();
  const Vec2 start = sculpt_on_screen();
  const Vec3 camera_start = camera_pose().position();
  if (c.change0 != Vec2(0.0f)) input.move(1, p0 + c.change0);
  if (c.change1 != Vec2(0.0f)) input.move(2, p1 + c.change1);
  w.step();

  if (c.pans) {
    expect_near(sculpt_on_screen(), start + c.change0);  // the second finger plays no part
    EXPECT_FLOAT_EQ(size(), view_size);
    return;
  }
  // A zoom: the camera stays, the view closes in when the fingers spread and backs off when
  // they pinch, and the sculpture's distance from the centre of the screen scales with it.
  EXPECT_EQ(camera_pose().position(), camera_start);
  const float before = glm::distance(p0, p1);
  const float after = glm::distance(p0 + c.change0, p1 + c.change1);
  ASSERT_NE(before, after);
  if (after > before) {
    EXPECT_LT(size(), view_size);
  } else {
    EXPECT_GT(size(), view_size);
  }
  const Vec2 centre{500.0f, 1000.0f};
  expect_near(sculpt_on_screen() - centre, (start - centre) * (view_size / size()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TwoFingers,
    ::testing::Values(
        TwoFingerCase{"SameWay", {10.0f, 0.0f}, {10.0f, 0.0f}, true},
        TwoFingerCase{"UnderFortyFiveDegreesApart", {20.0f, 0.0f}, {5.0f, 4.0f}, true},
        // Unit directions (1, 0) and (0.7, 0.714...): a dot product of exactly 0.7.
        TwoFingerCase{
            "DotProductOfExactlyPointSeven", {10.0f, 0.0f}, {7.0f, std::sqrt(51.0f)}, false},
        TwoFingerCase{"OneStillTheOtherMovingAway", {0.0f, 0.0f}, {20.0f, 0.0f}, false},
        TwoFingerCase{"OneStillTheOtherMovingAlongside", {0.0f, 0.0f}, {0.0f, 30.0f}, false},
        TwoFingerCase{"Spread", {-10.0f, 0.0f}, {10.0f, 0.0f}, false},
        TwoFingerCase{"Pinch", {10.0f, 0.0f}, {-10.0f, 0.0f}, false},
        TwoFingerCase{"AtRightAngles", {0.0f, 10.0f}, {10.0f, 0.0f}, false}),
    [](const auto& param_info) { return param_info.param.name; });

TEST_F(CameraControlTest, ZoomingMakesTheSculptureLookBiggerOrSmallerOnScreen) {
  build();
  const Vec2 centre{500.0f, 1000.0f};
  const Vec2 offset = sculpt_on_screen() - centre;
  auto& input = w.world.input();
  input.press(1, {400.0f, 1000.0f});
  input.press(2, {600.0f, 1000.0f});
  w.step();
  move(2, {620.0f, 1000.0f});  // 20 pixels apart more: size 10, twice as close
  expect_near(sculpt_on_screen() - centre, offset * 2.0f);
  move(2, {580.0f, 1000.0f});  // 40 pixels less: size 30
  expect_near(sculpt_on_screen() - centre, offset * (view_size / 30.0f));
}

TEST_F(CameraControlTest, TwoStillFingersAndThreeFingersDoNothing) {
  build();
  auto& input = w.world.input();
  input.press(1, {400.0f, 1000.0f});
  input.press(2, {600.0f, 1000.0f});
  w.step();
  w.step();  // both stationary
  input.press(3, {500.0f, 500.0f});
  w.step();
  input.move(1, {300.0f, 1000.0f});
  input.move(2, {700.0f, 1100.0f});
  input.move(3, {520.0f, 500.0f});
  w.step();
  input.release(1);
  input.release(2);
  w.step();  // two ended, one still: three touches
  EXPECT_EQ(camera_pose().position(), Vec3(0.0f, 0.0f, -20.0f));
  EXPECT_FLOAT_EQ(size(), view_size);
}

// Fingers 200 pixels apart; the second moves `spread` pixels away from the first.
struct ClampCase {
  std::string name;
  float min_zoom;
  float max_zoom;
  float spread;
  float expected;
};

class ZoomLimits : public CameraControlTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(ZoomLimits, APinchStaysWithinTheLimits) {
  const ClampCase& c = GetParam();
  build();
  control().minZoom = c.min_zoom;
  control().maxZoom = c.max_zoom;
  auto& input = w.world.input();
  input.press(1, {400.0f, 1000.0f});
  input.press(2, {600.0f, 1000.0f});
  w.step();
  move(2, {600.0f + c.spread, 1000.0f});
  EXPECT_FLOAT_EQ(size(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZoomLimits,
    ::testing::Values(ClampCase{"Within", 5.0f, 50.0f, 10.0f, 15.0f},
                      ClampCase{"OnTheLowerLimit", 5.0f, 50.0f, 30.0f, 5.0f},
                      ClampCase{"BelowTheLowerLimit", 5.0f, 50.0f, 100.0f, 5.0f},
                      ClampCase{"AboveTheUpperLimit", 5.0f, 50.0f, -150.0f, 50.0f},
                      // Limits authored the wrong way round: the lower one wins below it, the
                      // upper one everywhere else.
                      ClampCase{"SwappedLimitsBelowBoth", 30.0f, 10.0f, -2.0f, 30.0f},
                      ClampCase{"SwappedLimitsAboveBoth", 30.0f, 10.0f, -60.0f, 10.0f}),
    [](const auto& param_info) { return param_info.param.name; });

// The sculpture's box (8 units high, 4 wide about the pivot) kept in the free middle half of
// the screen's height, y 500 to 1500, whatever the fingers do.
struct FreeAreaCase {
  std::string name;
  Vec2 finger;  // one finger from (500, 1000) to here in 20 steps, or two spreading this far
  bool pinch;
  float size;     // the size after it
  Vec2 low_edge;  // where the box's low corner ends on screen, in pixels
};

class FreeArea : public CameraControlTest, public ::testing::WithParamInterface<FreeAreaCase> {};

TEST_P(FreeArea, TheSculptureBoxStaysInTheFreeAreaAndAPinchStopsWhereItFits) {
  const FreeAreaCase& c = GetParam();
  build();
  control().freeAreaMin = {0.0f, 0.25f};
  control().freeAreaMax = {1.0f, 0.75f};
  control().sculptBoundsMin = {-2.0f, -4.0f, 0.0f};
  control().sculptBoundsMax = {2.0f, 4.0f, 0.0f};
  control().SetSculpt(engine::Ref<engine::SceneObject>(sculpt()));
  auto& input = w.world.input();
  if (c.pinch) {
    input.press(1, {400.0f, 1000.0f});
    input.press(2, {600.0f, 1000.0f});
    w.step();
    for (int i = 1; i <= 20; ++i)
      move(2, {600.0f + c.finger.x * static_cast<float>(i) / 20.0f, 1000.0f});
  } else {
    const Vec2 from{500.0f, 1000.0f};
    press(1, from);
    for (int i = 1; i <= 20; ++i) move(1, from + (c.finger - from) * static_cast<float>(i) / 20.0f);
  }
  EXPECT_NEAR(size(), c.size, 1e-3f);
  const Vec3 pivot = sculpt().transform().position();
  Vec2 low{1e9f};
  Vec2 high{-1e9f};
  for (const Vec3 corner : {Vec3(-2.0f, -4.0f, 0.0f), Vec3(2.0f, 4.0f, 0.0f)}) {
    low = glm::min(low, on_screen(camera(), pivot + corner));
    high = glm::max(high, on_screen(camera(), pivot + corner));
  }
  EXPECT_NEAR(low.x, c.low_edge.x, 0.6f);
  EXPECT_NEAR(low.y, c.low_edge.y, 0.6f);
  EXPECT_GE(low.y, 499.4f);
  EXPECT_LE(high.y, 1500.6f);
  EXPECT_GE(low.x, -0.6f);
  EXPECT_LE(high.x, 1000.6f);
  EXPECT_TRUE(w.log.lines().empty());
}

// At size 20 a unit is 50 pixels: the box is 200 by 400 and starts with its low corner at
// (500, 850) (the pivot at (600, 1050)); at size 8 it fills the free area's height.
INSTANTIATE_TEST_SUITE_P(
    Cases, FreeArea,
    ::testing::Values(
        FreeAreaCase{"PanWithin", {400.0f, 900.0f}, false, 20.0f, {400.0f, 750.0f}},
        FreeAreaCase{"PanFarDown", {500.0f, -2000.0f}, false, 20.0f, {500.0f, 500.0f}},
        FreeAreaCase{"PanFarUpAndRight", {3000.0f, 3000.0f}, false, 20.0f, {800.0f, 1100.0f}},
        FreeAreaCase{"PanFarLeft", {-3000.0f, 1000.0f}, false, 20.0f, {0.0f, 850.0f}},
        FreeAreaCase{"PinchFarIn", {400.0f, 0.0f}, true, 8.0f, {500.0f, 500.0f}}),
    [](const auto& param_info) { return param_info.param.name; });

TEST_F(CameraControlTest, WithoutACameraItLogsOnceAndStillPans) {
  w.world.set_screen_size({1000.0f, 2000.0f});
  w.start_with([&](engine::Scene& s) { s.create_object("Rig").add<CameraControl>(); });
  w.step();
  EXPECT_TRUE(w.log.contains(LogLevel::error,
                             "CameraControl: the scene object \"Rig\" has no camera, so it can "
                             "neither size nor zoom the view."));
  EXPECT_EQ(w.log.lines().size(), 1u);
  auto& control = w.get<CameraControl>("Rig");
  EXPECT_EQ(control.camera(), nullptr);

  auto& input = w.world.input();
  input.press(1, {400.0f, 1000.0f});
  input.press(2, {600.0f, 1000.0f});
  w.step();
  move(2, {650.0f, 1000.0f});  // a zoom with no camera to zoom
  release(2);
  release(1);
  press(1, {100.0f, 100.0f});
  move(1, {110.0f, 100.0f});
  expect_near(w.object("Rig").transform().position(), Vec3(-1.0f, 0.0f, 0.0f));
  EXPECT_EQ(w.log.lines().size(), 1u);
}

TEST_F(CameraControlTest, ASecondCameraControlDestroysItsOwnComponent) {
  w.start_with([&](engine::Scene& s) {
    add_camera(s.create_object("Camera")).object().add<CameraControl>();
    add_camera(s.create_object("Other")).object().add<CameraControl>();
  });
  EXPECT_EQ(CameraControl::instance.get(), &control());
  EXPECT_EQ(w.object("Other").get<CameraControl>(), nullptr);
  EXPECT_NE(w.object("Other").get<engine::Camera>(), nullptr);
}

// Weights before the switch; the switch to `index` leaves it alone at 1.
struct LookAtCase {
  std::string name;
  std::vector<float> before;
  int index;
};

class LookAtSwitch : public CameraControlTest, public ::testing::WithParamInterface<LookAtCase> {};

TEST_P(LookAtSwitch, LeavesExactlyTheChosenSourceAtWeightOne) {
  const LookAtCase& c = GetParam();
  build(engine::identity_rotation(), /*with_constraint=*/true);
  auto& constraint = w.get<engine::LookAtConstraint>("Camera");
  std::vector<engine::SceneObject*> objects;
  for (int i = 0; i < constraint.source_count(); ++i) {
    constraint.set_source(i, {constraint.source(i).object, c.before[static_cast<size_t>(i)]});
    objects.push_back(constraint.source(i).object.get());
  }
  control().setLookAtConstraint(c.index);
  for (int i = 0; i < constraint.source_count(); ++i) {
    EXPECT_EQ(constraint.source(i).weight, i == c.index ? 1.0f : 0.0f) << i;
    EXPECT_EQ(constraint.source(i).object.get(), objects[static_cast<size_t>(i)]) << i;
  }
  EXPECT_FALSE(constraint.constraint_active());
  EXPECT_TRUE(w.log.lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, LookAtSwitch,
                         ::testing::Values(LookAtCase{"FromEvenWeights", {0.5f, 0.5f, 0.5f}, 1},
                                           LookAtCase{"FromAnotherChoice", {1.0f, 0.0f, 0.0f}, 2},
                                           LookAtCase{"FromOddWeights", {-2.0f, 0.0f, 7.5f}, 0},
                                           LookAtCase{"SameChoiceAgain", {0.0f, 1.0f, 0.0f}, 1}),
                         [](const auto& param_info) { return param_info.param.name; });

TEST_F(CameraControlTest, ALookAtSwitchOutOfRangeIsLoggedAndChangesNoWeight) {
  build(engine::identity_rotation(), /*with_constraint=*/true);
  auto& constraint = w.get<engine::LookAtConstraint>("Camera");
  for (int index : {-1, 3}) {
    control().setLookAtConstraint(index);
    EXPECT_TRUE(w.log.contains(
        LogLevel::error, "CameraControl: the look-at constraint on \"Camera\" has no source " +
                             std::to_string(index) +
                             "; it has 3 sources, so no weight is changed."));
  }
  EXPECT_EQ(w.log.lines().size(), 2u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(constraint.source(i).weight, 0.5f);
}

TEST_F(CameraControlTest, ALookAtSwitchWithoutAConstraintIsLogged) {
  build();
  control().setLookAtConstraint(0);
  EXPECT_TRUE(w.log.contains(LogLevel::error,
                             "CameraControl: the scene object \"Camera\" has no look-at "
                             "constraint to point at source 0."));
}

}  // namespace
