// World and local poses, parenting, axes, turning about a point and looking at a point.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <limits>

#include "engine/core/math.hpp"
#include "tests/support/test_world.hpp"

namespace {

using engine::Quat;
using engine::Vec3;

constexpr float kTol = 1e-4f;

void expect_near(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, kTol);
  EXPECT_NEAR(a.y, b.y, kTol);
  EXPECT_NEAR(a.z, b.z, kTol);
}

Quat yaw(float degrees) {
  return glm::angleAxis(glm::radians(degrees), engine::world_up);
}

struct Fixture {
  test::TestWorld w;
  engine::SceneObject* parent = nullptr;
  engine::SceneObject* child = nullptr;
  Fixture() {
    w.start_with([&](engine::Scene& s) {
      parent = &s.create_object("Parent");
      child = &s.create_object("Child", parent);
    });
  }
};

TEST(Transform, WorldPoseComposesParentTranslationRotationAndScale) {
  Fixture f;
  f.parent->transform().set_local_position({10, 0, 0});
  f.parent->transform().set_local_rotation(yaw(90));  // +z turns toward +x
  f.parent->transform().set_local_scale({2, 2, 2});
  f.child->transform().set_local_position({0, 0, 1});
  expect_near(f.child->transform().position(), {12, 0, 0});
  expect_near(f.child->transform().forward(), {1, 0, 0});

  f.child->transform().set_position({10, 0, -4});
  expect_near(f.child->transform().local_position(), {2, 0, 0});
}

TEST(Transform, AxesFollowTheRotation) {
  Fixture f;
  auto& t = f.parent->transform();
  expect_near(t.right(), {1, 0, 0});
  expect_near(t.up(), {0, 1, 0});
  expect_near(t.forward(), {0, 0, 1});
  t.set_rotation(yaw(-90));
  expect_near(t.forward(), {-1, 0, 0});
  expect_near(t.right(), {0, 0, 1});
  expect_near(t.direction_to_world({1, 0, 0}), {0, 0, 1});
}

TEST(Transform, ReparentingKeepsOrResetsTheWorldPose) {
  Fixture f;
  f.parent->transform().set_local_position({5, 0, 0});
  auto& other = f.w.scene().create_object("Loose");
  other.transform().set_position({1, 2, 3});

  other.set_parent(f.parent, /*keep_world_pose=*/true);
  expect_near(other.transform().position(), {1, 2, 3});
  expect_near(other.transform().local_position(), {-4, 2, 3});

  other.set_parent(nullptr, /*keep_world_pose=*/false);
  expect_near(other.transform().position(), {-4, 2, 3});
  EXPECT_EQ(other.parent(), nullptr);
}

TEST(Transform, RefusesAParentInsideItsOwnSubtree) {
  Fixture f;
  EXPECT_FALSE(f.parent->set_parent(f.child));
  EXPECT_EQ(f.child->parent(), f.parent);
  EXPECT_EQ(f.w.log.lines().size(), 1u);
}

TEST(Transform, RotateAroundTurnsPositionAndOrientationTogether) {
  Fixture f;
  auto& cam = f.parent->transform();
  cam.set_position({0, 0, -10});  // looking along +z at the origin
  cam.rotate_around({0, 0, 0}, engine::world_up, -90);
  expect_near(cam.position(), {10, 0, 0});
  expect_near(cam.forward(), {-1, 0, 0});  // still facing the pivot
}

TEST(Transform, LookAtPointsTheForwardAxisAtTheTarget) {
  Fixture f;
  auto& t = f.parent->transform();
  t.set_position({1, 0, 1});
  t.look_at({1, 0, 11});
  expect_near(t.forward(), {0, 0, 1});
  t.look_at({-9, 0, 1});
  expect_near(t.forward(), {-1, 0, 0});
  expect_near(t.up(), {0, 1, 0});
  t.look_at({1, 10, 1});  // straight up: no sideways axis from world up, still no NaN
  expect_near(t.forward(), {0, 1, 0});
  EXPECT_TRUE(engine::is_finite(t.rotation()));
  const Quat before = t.rotation();
  t.look_at(t.position());  // nowhere to look: unchanged
  EXPECT_EQ(t.rotation(), before);
}

TEST(Transform, RefusesNonFiniteValuesAndKeepsThePose) {
  Fixture f;
  auto& t = f.child->transform();
  t.set_local_position({1, 2, 3});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_FALSE(t.set_position({nan, 0, 0}));
  EXPECT_FALSE(t.set_local_position({0, inf, 0}));
  EXPECT_FALSE(t.set_rotation(Quat(nan, 0, 0, 0)));
  EXPECT_FALSE(t.set_local_scale({1, 1, -inf}));
  EXPECT_FALSE(t.rotate_around({0, 0, 0}, engine::world_up, nan));
  EXPECT_FALSE(t.look_at({inf, 0, 0}));
  expect_near(t.local_position(), {1, 2, 3});
  EXPECT_TRUE(engine::is_finite(t.rotation()));
  EXPECT_EQ(f.w.log.lines().size(), 6u);
  EXPECT_EQ(f.w.log.lines()[0].text,
            "Refused a non-finite position for scene object \"Parent/Child\".");
}

TEST(Transform, ZeroScaledParentRefusesWorldPositionsInsteadOfWritingNaN) {
  Fixture f;
  f.parent->transform().set_local_scale({0, 0, 0});
  EXPECT_FALSE(f.child->transform().set_position({1, 1, 1}));
  EXPECT_TRUE(engine::is_finite(f.child->transform().local_position()));
}

}  // namespace
