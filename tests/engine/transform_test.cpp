// World and local poses, parenting, axes, turning about a point and looking at a point.
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <string>

#include "engine/core/math.hpp"
#include "tests/support/test_world.hpp"

namespace {

using engine::Quat;
using engine::Vec3;

// An absolute tolerance on single components. The worked positions here stay within about 12
// units, so it leaves room for float rounding in the sine and cosine of a right angle and still
// catches a wrong axis or sign.
constexpr float kTol = 1e-4f;

void expect_near(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, kTol);
  EXPECT_NEAR(a.y, b.y, kTol);
  EXPECT_NEAR(a.z, b.z, kTol);
}

// Turns (0, 0, 1) into (sin a, 0, cos a) and (1, 0, 0) into (cos a, 0, -sin a). The expected
// values below rest on these signs: yaw(-90) sends forward to (-1, 0, 0) and right to (0, 0, 1).
Quat yaw(float degrees) {
  return glm::angleAxis(glm::radians(degrees), engine::world_up);
}

// The two pointers are filled in while start_with builds the scene. They own nothing and hold only
// as long as the objects live in the world of w.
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
  // Scale, then rotation, then translation: (0, 0, 1) grows to (0, 0, 2), turns to (2, 0, 0) and
  // moves by 10 to (12, 0, 0).
  expect_near(f.child->transform().position(), {12, 0, 0});
  // The axis keeps unit length although the parent scales by 2.
  expect_near(f.child->transform().forward(), {1, 0, 0});

  // The inverse path: taking off the parent's position gives (0, 0, -4), turning back by 90
  // degrees gives (4, 0, 0), and dividing by the scale of 2 gives (2, 0, 0).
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
  // The world position stays, so the local one takes up the difference: (1, 2, 3) - (5, 0, 0) =
  // (-4, 2, 3).
  expect_near(other.transform().position(), {1, 2, 3});
  expect_near(other.transform().local_position(), {-4, 2, 3});

  // Without keeping the world pose the local values stay as they are. With no parent left to add
  // its 5, the local (-4, 2, 3) becomes the world position.
  other.set_parent(nullptr, /*keep_world_pose=*/false);
  expect_near(other.transform().position(), {-4, 2, 3});
  EXPECT_EQ(other.parent(), nullptr);
}

TEST(Transform, RefusesAParentInsideItsOwnSubtree) {
  Fixture f;
  // Accepting this would close a loop of parents, and a walk up the chain such as from_scratch
  // would not end. The refusal returns false, leaves both links as they were and logs one line.
  EXPECT_FALSE(f.parent->set_parent(f.child));
  EXPECT_EQ(f.child->parent(), f.parent);
  EXPECT_EQ(f.w.log.lines().size(), 1u);
}

TEST(Transform, RotateAroundTurnsPositionAndOrientationTogether) {
  Fixture f;
  auto& cam = f.parent->transform();
  cam.set_position({0, 0, -10});  // looking along +z at the origin
  cam.rotate_around({0, 0, 0}, engine::world_up, -90);
  // The offset from the pivot, (0, 0, -10), is turned by -90 degrees to (10, 0, 0) and added back
  // to the pivot.
  expect_near(cam.position(), {10, 0, 0});
  expect_near(cam.forward(), {-1, 0, 0});  // still facing the pivot
}

TEST(Transform, LookAtPointsTheForwardAxisAtTheTarget) {
  Fixture f;
  auto& t = f.parent->transform();
  t.set_position({1, 0, 1});
  t.look_at({1, 0, 11});
  expect_near(t.forward(), {0, 0, 1});
  // The argument is a point, not a direction: seen from (1, 0, 1), this target lies 10 units along
  // -x.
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
  // One line for each of the six refusals above; the valid set_local_position logs nothing. The
  // order matters too, since the next check reads the first line, which comes from set_position.
  EXPECT_EQ(f.w.log.lines().size(), 6u);
  EXPECT_EQ(f.w.log.lines()[0].text,
            "Refused a non-finite position for scene object \"Parent/Child\".");
}

TEST(Transform, ZeroScaledParentRefusesWorldPositionsInsteadOfWritingNaN) {
  Fixture f;
  f.parent->transform().set_local_scale({0, 0, 0});
  // Under a zero scale each local position lands on the parent's own position, so no local value
  // can reach (1, 1, 1), and solving for one would divide by zero.
  EXPECT_FALSE(f.child->transform().set_position({1, 1, 1}));
  EXPECT_TRUE(engine::is_finite(f.child->transform().local_position()));
}

// Kept world poses: after any change above or at an object, what it reads equals the pose
// worked out from scratch along its chain of parents, bit for bit.
glm::mat4 from_scratch(const engine::Transform& t) {
  // Built from local values alone, so a stale kept pose cannot leak into the expected result.
  const glm::mat4 local = glm::translate(glm::mat4(1.0f), t.local_position()) *
                          glm::mat4_cast(t.local_rotation()) *
                          glm::scale(glm::mat4(1.0f), t.local_scale());
  const engine::Transform* p = t.parent();
  // The grouping matters because the comparison is exact and float products are not associative:
  // for Leaf this works out (Top * Middle) * Leaf, from the root down. Grouping it another way
  // could differ in the last bits.
  return p ? from_scratch(*p) * local : local;
}

// Top holds Middle, which holds Leaf; Other is a separate root. Other's scale of 2 makes a move
// under it show in the world pose, and the offsets and the turn along the chain make a missed
// ancestor show as well.
struct ChainFixture {
  test::TestWorld w;
  engine::SceneObject* top = nullptr;
  engine::SceneObject* middle = nullptr;
  engine::SceneObject* leaf = nullptr;
  engine::SceneObject* other = nullptr;
  ChainFixture() {
    w.start_with([&](engine::Scene& s) {
      top = &s.create_object("Top");
      middle = &s.create_object("Middle", top);
      leaf = &s.create_object("Leaf", middle);
      other = &s.create_object("Other");
    });
    top->transform().set_local_position({1, 2, 3});
    middle->transform().set_local_rotation(yaw(30));
    leaf->transform().set_local_position({0, 0, 2});
    other->transform().set_local_scale({2, 2, 2});
  }
  // Reads every pose, so that each one is kept before the change under test.
  void read_all() {
    for (engine::SceneObject* o : {top, middle, leaf, other}) {
      (void)o->transform().world_matrix();
      (void)o->transform().rotation();
    }
  }
};

// One change to try. The name becomes the suffix of the test's name, so it must be unique and made
// of letters, digits or underscores. The change runs twice, on a new fixture each time, so it must
// not rely on state from an earlier run.
struct KeptPoseCase {
  const char* name;
  std::function<void(ChainFixture&)> change;
};

class KeptWorldPose : public testing::TestWithParam<KeptPoseCase> {};

TEST_P(KeptWorldPose, FollowsEveryChangeAboveOrAtTheObject) {
  // Covers both ways a pose is brought up to date: by the reads alone, and by the scene's pass
  // over what moved.
  for (bool pass_between : {false, true}) {
    // A new chain for each round: applied again to the same one, a setter would write the values
    // already there, which counts as no change.
    ChainFixture f;
    f.read_all();
    // Clears the marks left by building the chain, so those seen afterwards come from the change
    // alone.
    if (pass_between) f.w.scene().update_world_poses();
    GetParam().change(f);
    if (pass_between) f.w.scene().update_world_poses();
    for (engine::SceneObject* o : {f.top, f.middle, f.leaf, f.other}) {
      const engine::Transform& t = o->transform();
      EXPECT_EQ(t.world_matrix(), from_scratch(t)) << o->path();
      const engine::Transform* p = t.parent();
      // Rotations are composed as quaternions instead of being taken from the matrix. The parent's
      // kept rotation may be used here because the parent is itself one of the objects this loop
      // checks.
      const Quat rotation =
          p ? glm::normalize(p->rotation() * t.local_rotation()) : t.local_rotation();
      EXPECT_EQ(t.rotation(), rotation) << o->path();
      // Holds only in the round with the pass; in the other, reading a pose is not required to
      // clear its mark.
      EXPECT_FALSE(pass_between && t.awaits_world_pose_pass()) << o->path();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, KeptWorldPose,
    testing::Values(
        KeptPoseCase{"TopMoves",
                     [](ChainFixture& f) {
                       f.top->transform().set_local_position({4, 0, 0});
                     }},
        KeptPoseCase{"MiddleTurns",
                     [](ChainFixture& f) { f.middle->transform().set_local_rotation(yaw(-60)); }},
        KeptPoseCase{"TopScales",
                     [](ChainFixture& f) {
                       // An uneven scale above the turned Middle shears the matrices below it, so
                       // a rotation extracted from them would be wrong.
                       f.top->transform().set_local_scale({3, 1, 1});
                     }},
        KeptPoseCase{"LeafSetInWorld",
                     [](ChainFixture& f) {
                       // Given in world space, so the local pose has to be solved through Middle
                       // and Top before it is stored.
                       f.leaf->transform().set_pose({5, 5, 5}, yaw(10));
                     }},
        KeptPoseCase{"MiddleMovesUnderOther",
                     [](ChainFixture& f) { f.middle->set_parent(f.other, false); }},
        KeptPoseCase{"MiddleMovesUnderOtherKeepingItsPose",
                     [](ChainFixture& f) { f.middle->set_parent(f.other, true); }},
        KeptPoseCase{"LeafToTheRoot", [](ChainFixture& f) { f.leaf->set_parent(nullptr, false); }},
        KeptPoseCase{"TopTurnsAboutAPoint",
                     [](ChainFixture& f) {
                       f.top->transform().rotate_around({0, 0, 0}, engine::world_up, 45);
                     }},
        // Changes at several levels before any read: the marks meet on the way down.
        KeptPoseCase{"LeafMovesThenTopTurns",
                     [](ChainFixture& f) {
                       f.leaf->transform().set_local_position({0, 3, 0});
                       f.top->transform().set_local_rotation(yaw(75));
                     }},
        KeptPoseCase{"TopMovesThenMiddleTurnsThenLeafScales",
                     [](ChainFixture& f) {
                       // The reverse order: Top's move has already put the poses below it out of
                       // date when Middle and Leaf change in turn.
                       f.top->transform().set_local_position({0, 0, -1});
                       f.middle->transform().set_local_rotation(yaw(5));
                       f.leaf->transform().set_local_scale({1, 2, 1});
                     }},
        KeptPoseCase{"MiddleMovesIsReadThenTopTurns",
                     [](ChainFixture& f) {
                       f.middle->transform().set_local_position({2, 0, 0});
                       (void)f.leaf->transform().position();
                       // The read just before brought Leaf up to date with the moved Middle, so
                       // this turn has to make it stale a second time.
                       f.top->transform().set_local_rotation(yaw(-20));
                       f.middle->transform().set_local_scale({2, 2, 2});
                     }},
        KeptPoseCase{
            "ChildAddedUnderAKeptParent",
            [](ChainFixture& f) {
              // The new object is not among the four compared. The case shows that adding it does
              // not keep Top's later move from reaching Middle and Leaf.
              f.w.scene().create_object("New", f.leaf).transform().set_local_position({1, 0, 0});
              f.top->transform().set_local_position({0, 1, 0});
            }}),
    [](const testing::TestParamInfo<KeptPoseCase>& c) { return std::string(c.param.name); });

TEST(Transform, PosePassVisitsOnlyWhatMovedAndForgetsWhatIsFreed) {
  ChainFixture f;
  engine::Scene& s = f.w.scene();
  s.update_world_poses();
  // The same pose again is no change.
  f.top->transform().set_local_position(f.top->transform().local_position());
  EXPECT_FALSE(f.top->transform().awaits_world_pose_pass());

  f.middle->transform().set_local_position({0, 1, 0});
  // Marks spread downwards only: Middle's move reaches Leaf, but neither its parent Top nor the
  // unrelated Other.
  EXPECT_FALSE(f.top->transform().awaits_world_pose_pass());
  EXPECT_TRUE(f.middle->transform().awaits_world_pose_pass());
  EXPECT_TRUE(f.leaf->transform().awaits_world_pose_pass());
  EXPECT_FALSE(f.other->transform().awaits_world_pose_pass());

  // A moved object destroyed and freed before the pass leaves nothing behind to visit.
  f.middle->destroy();
  // The step frees Middle and, with it, Leaf, so both fixture pointers dangle from here on and
  // only Top and Other may be used.
  f.w.step();
  f.other->transform().set_local_position({9, 9, 9});
  s.update_world_poses();
  EXPECT_FALSE(f.other->transform().awaits_world_pose_pass());
  EXPECT_EQ(f.other->transform().world_matrix(), from_scratch(f.other->transform()));
}

// A rotation is kept as given while it is of unit length within rounding, so turning by the same
// small step again and again must not let it drift; one far from unit length is normalised,
// in double when its float length would overflow.
TEST(Transform, RotationsStayOfUnitLength) {
  Fixture f;
  engine::Transform& t = f.child->transform();
  // Two axes are combined so that rounding touches all four components.
  const Quat step = yaw(0.5f) * glm::angleAxis(glm::radians(0.3f), engine::world_right);
  // ASSERT ends the test at the first refusal instead of reporting up to 100,000 of them.
  for (int i = 0; i < 100'000; ++i) ASSERT_TRUE(t.set_local_rotation(t.local_rotation() * step));
  // Losing 6e-8 of the length at each step, about half a float epsilon, would add up to 6e-3 over
  // 100,000 steps, far outside this bound.
  EXPECT_NEAR(glm::length(t.local_rotation()), 1.0f, 4e-6f);

  // The constructor takes w first, so this is the identity at length 2, and dividing by 2 gives it
  // back exactly.
  ASSERT_TRUE(t.set_local_rotation(Quat(2.0f, 0.0f, 0.0f, 0.0f)));
  EXPECT_EQ(t.local_rotation(), engine::identity_rotation());
  // About 1.7e38: the value fits a float, but its square, about 2.9e76, does not, while a double
  // holds it easily.
  const float big = std::numeric_limits<float>::max() / 2;
  ASSERT_TRUE(t.set_local_rotation(Quat(big, 0.0f, big, 0.0f)));
  // Two equal components scale to 1/sqrt(2), about 0.7071, each: a turn of 90 degrees about the y
  // axis.
  EXPECT_NEAR(t.local_rotation().w, std::sqrt(0.5f), 1e-6f);
  EXPECT_NEAR(t.local_rotation().y, std::sqrt(0.5f), 1e-6f);
}

}  // namespace
