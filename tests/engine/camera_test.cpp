// Cameras: which one is main, where world points land on the screen, and refused values.
#include "engine/camera/camera.hpp"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <string>
#include <vector>

#include "engine/camera/camera_types.hpp"
#include "engine/core/registry.hpp"
#include "tests/support/test_world.hpp"

namespace {

using engine::Camera;
using engine::Vec3;

// NaN makes ordinary comparisons false, so a range check that merely asks whether a value is at or
// below 0 would let it through. The refusal tests below feed it in next to the infinities.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The tolerance is absolute and applies to x, y and z separately, so by default a screen position
// may be off by a thousandth of a pixel. A NaN component fails as well, because its difference
// from the expected number does not compare as within the tolerance.
void expect_near(Vec3 actual, Vec3 expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

engine::Quat yaw(float degrees) {
  return glm::angleAxis(glm::radians(degrees), engine::world_up);
}

// A 1000 x 500 screen (aspect 2) and one camera at the origin looking along +z.
struct Fixture {
  test::TestWorld w;
  // Borrowed: the camera lives in the scene held by w, and the pointer is filled in while the
  // constructor builds that scene. It must not be used after the camera is destroyed.
  Camera* camera = nullptr;
  explicit Fixture(bool orthographic) {
    // Runs for every fixture built, hence twice in the test that loops over both projections, so
    // repeating the registration has to be harmless.
    engine::register_camera_types();
    w.world.set_screen_size({1000.0f, 500.0f});
    w.start_with([&](engine::Scene& s) {
      camera = &s.create_object("Camera").add<Camera>();
      camera->set_orthographic(orthographic);
    });
  }
};

// The four cameras ahead of First each miss one condition: the main flag, an active parent, being
// enabled, and being a real object rather than a template. First and Second never call set_main,
// so a new camera counts as main by default.
TEST(Camera, MainIsTheFirstEnabledMainCameraOnAnActiveObjectInSceneOrder) {
  test::TestWorld w;
  w.start_with([](engine::Scene& s) {
    s.create_object("NotMain").add<Camera>().set_main(false);
    auto& hidden = s.create_object("Hidden");
    hidden.set_active(false);
    s.create_object("Under", &hidden).add<Camera>();
    s.create_object("Disabled").add<Camera>().set_enabled(false);
    s.create_template("Template").add<Camera>();
    s.create_object("First").add<Camera>();
    s.create_object("Second").add<Camera>();
  });
  EXPECT_EQ(Camera::main(w.scene()), w.object("First").get<Camera>());

  w.object("First").destroy();  // reads as gone at once
  EXPECT_EQ(Camera::main(w.scene()), w.object("Second").get<Camera>());

  // No frame is stepped between this change and the query, so the answer has to reflect the scene
  // as it is now.
  w.object("Hidden").set_active(true);  // earlier in scene order than Second
  EXPECT_EQ(Camera::main(w.scene()), w.object("Hidden/Under").get<Camera>());

  w.object("Hidden").destroy();
  w.object("Second").destroy();
  // NotMain, Disabled and Template are still there, but none of them qualifies, so callers must be
  // ready for null.
  EXPECT_EQ(Camera::main(w.scene()), nullptr);
}

TEST(Camera, AspectIsTheScreensWidthOverItsHeight) {
  Fixture f(false);
  EXPECT_FLOAT_EQ(f.camera->aspect(), 2.0f);
  // The aspect follows the new size without a frame in between: 1080 / 1920 = 0.5625.
  f.w.world.set_screen_size({1080.0f, 1920.0f});
  EXPECT_FLOAT_EQ(f.camera->aspect(), 0.5625f);
}

struct ProjectionCase {
  const char* what;
  Vec3 world;
  // The pixel origin is the bottom left corner and y grows upwards. Depth is the signed distance
  // along the camera's forward axis in world units, not a value scaled to 0..1.
  Vec3 screen;  // pixels, then depth
};

void expect_projections(const Camera& camera, const std::vector<ProjectionCase>& cases) {
  for (const ProjectionCase& c : cases) {
    SCOPED_TRACE(c.what);
    expect_near(camera.world_to_screen(c.world), c.screen);
  }
}

TEST(Camera, OrthographicSizeIsHalfTheViewHeightAndDepthDoesNotShrink) {
  Fixture f(true);
  ASSERT_TRUE(f.camera->set_orthographic_size(5.0f));  // the view spans 20 x 10 world units
  // 500 pixels over 10 units is 50 pixels per unit from the centre (500, 250). The point (5, 2.5)
  // lands at 500 + 250 = 750 and 250 + 125 = 375, at depth 1 and depth 100 alike. A point behind
  // the camera is still placed, with a negative depth.
  expect_projections(*f.camera, {{"centre", {0, 0, 3}, {500, 250, 3}},
                                 {"top edge", {0, 5, 3}, {500, 500, 3}},
                                 {"bottom edge", {0, -5, 1}, {500, 0, 1}},
                                 {"right edge", {10, 0, 1}, {1000, 250, 1}},
                                 {"left edge", {-10, 0, 1}, {0, 250, 1}},
                                 {"upper right, near", {5, 2.5f, 1}, {750, 375, 1}},
                                 {"upper right, far", {5, 2.5f, 100}, {750, 375, 100}},
                                 {"behind", {0, 0, -4}, {500, 250, -4}}});
  f.camera->set_orthographic_size(10.0f);  // zooming out halves every offset
  // Now 25 pixels per unit: 250 + 5 * 25 = 375 and 500 + 10 * 25 = 750.
  expect_projections(*f.camera, {{"top edge", {0, 5, 3}, {500, 375, 3}},
                                 {"right edge", {10, 0, 1}, {750, 250, 1}}});
}

TEST(Camera, PerspectiveEdgesFollowTheVerticalFieldOfViewAndTheAspect) {
  Fixture f(false);
  ASSERT_TRUE(f.camera->set_vertical_field_of_view(90.0f));  // tan(45°) = 1
  // At depth 10 the view reaches 10 units up and, times the aspect of 2, 20 units sideways. At
  // depth 20 the half height is 20, so a height of 10 gives 250 + 250 * 10 / 20 = 375. Points
  // outside the view are not clamped: x = 30 gives 500 + 500 * 30 / 20 = 1250.
  expect_projections(*f.camera, {{"centre", {0, 0, 10}, {500, 250, 10}},
                                 {"top edge", {0, 10, 10}, {500, 500, 10}},
                                 {"right edge", {20, 0, 10}, {1000, 250, 10}},
                                 {"bottom left corner", {-20, -10, 10}, {0, 0, 10}},
                                 {"twice as far, half as high", {0, 10, 20}, {500, 375, 20}},
                                 {"beyond the right edge", {30, 0, 10}, {1250, 250, 10}}});
  f.camera->set_vertical_field_of_view(60.0f);
  // Half of the 60° lies above the centre line, so the top edge at depth 10 is about 5.77 units
  // up.
  const float top = std::tan(glm::radians(30.0f)) * 10.0f;
  expect_projections(*f.camera, {{"top edge at 60°", {0, top, 10}, {500, 500, 10}}});
}

TEST(Camera, PointsFollowTheCamerasPositionAndRotation) {
  for (bool orthographic : {true, false}) {
    SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
    Fixture f(orthographic);
    // Matters only in the perspective pass; the orthographic one relies on the default size of 5.
    f.camera->set_vertical_field_of_view(90.0f);
    engine::Transform& t = f.camera->transform();
    // Turned right by a quarter turn: forward is +x, right is -z, up stays +y.
    ASSERT_TRUE(t.set_pose({3, 1, -2}, yaw(90)));
    const Vec3 ahead = t.position() + 5.0f * t.forward();
    expect_near(f.camera->world_to_screen(ahead), {500, 250, 5});
    // The same point as above, since (3, 1, -2) plus 5 along +x is (8, 1, -2), but written out so
    // that a wrong forward axis cannot cancel itself out.
    expect_near(f.camera->world_to_screen({8, 1, -2}), {500, 250, 5});

    // With size 5 or 90° at depth 5, a world unit is 50 pixels either way.
    expect_near(f.camera->world_to_screen({8, 1, -4}), {600, 250, 5});  // -z: to the right
    expect_near(f.camera->world_to_screen({8, 3, -2}), {500, 350, 5});  // +y: up
    expect_near(f.camera->world_to_screen({8, 1, 0}), {400, 250, 5});   // +z: to the left
    EXPECT_LT(f.camera->world_to_screen({0, 1, -2}).z, 0.0f);           // behind it now

    // A camera under a moved parent uses its world pose.
    engine::SceneObject& rig = f.w.scene().create_object("Rig");
    rig.transform().set_position({0, 0, 100});
    // With the local pose kept, the camera moves with the rig to (3, 1, 98) in the world, so the
    // points below are the earlier ones shifted by 100 along z.
    ASSERT_TRUE(f.camera->object().set_parent(&rig, false));  // keeps its local pose
    expect_near(f.camera->world_to_screen({8, 1, 98}), {500, 250, 5});
    expect_near(f.camera->world_to_screen({8, 1, 96}), {600, 250, 5});
  }
}

TEST(Camera, RefusedSizesAndFieldsOfViewKeepTheValueAndLog) {
  Fixture f(false);
  // Neither 7 nor 45 is a default (those are 5 and 60), so a refusal that reset the value instead
  // of keeping it would show.
  f.camera->set_orthographic_size(7.0f);
  f.camera->set_vertical_field_of_view(45.0f);
  f.w.log.clear();
  for (float size : {kNaN, kInf, -kInf, 0.0f, -1.0f}) {
    EXPECT_FALSE(f.camera->set_orthographic_size(size)) << size;
  }
  for (float degrees : {kNaN, kInf, -kInf, 0.0f, -10.0f, 180.0f, 200.0f}) {
    EXPECT_FALSE(f.camera->set_vertical_field_of_view(degrees)) << degrees;
  }
  EXPECT_FLOAT_EQ(f.camera->orthographic_size(), 7.0f);
  EXPECT_FLOAT_EQ(f.camera->vertical_field_of_view(), 45.0f);
  // One line for each refusal: 5 sizes and 7 angles. A setter that logged twice, or stayed silent,
  // would break the count.
  ASSERT_EQ(f.w.log.lines().size(), 12u);
  EXPECT_TRUE(f.w.log.contains(engine::LogLevel::error,
                               "Refused the orthographic size nan for the camera on \"Camera\": "
                               "it must be a finite number above 0."));
  EXPECT_TRUE(f.w.log.contains(engine::LogLevel::error,
                               "Refused the vertical field of view 180 for the camera on "
                               "\"Camera\": it must be a finite number of degrees between 0 and "
                               "180."));
  // Values just inside the bounds are taken.
  EXPECT_TRUE(f.camera->set_orthographic_size(1e-3f));
  EXPECT_TRUE(f.camera->set_vertical_field_of_view(179.5f));
  EXPECT_TRUE(f.camera->set_vertical_field_of_view(0.5f));
}

TEST(Camera, AuthoredValuesItWouldRefuseAreReplacedByTheDefaultsAtCreation) {
  engine::register_camera_types();
  const engine::TypeInfo& info = *engine::Registry::shared().find("Camera");
  test::TestWorld w;
  w.start_with([&](engine::Scene& s) {
    Camera& c = s.create_object("Bad").add<Camera>();
    // Assigning through the type's setting succeeds even for -2, unlike the setter, so the bad
    // value reaches the camera and has to be caught when the scene starts. A failed ASSERT here
    // leaves only the lambda, not the test.
    ASSERT_TRUE(info.setting("orthographicSize")->assign(c, -2.0f).ok());
    ASSERT_TRUE(info.setting("verticalFieldOfView")->assign(c, kNaN).ok());
  });
  const Camera& c = w.get<Camera>("Bad");
  EXPECT_FLOAT_EQ(c.orthographic_size(), 5.0f);
  EXPECT_FLOAT_EQ(c.vertical_field_of_view(), 60.0f);
  EXPECT_TRUE(w.log.contains(engine::LogLevel::error,
                             "The camera on \"Bad\" has the orthographic size -2, which is not a "
                             "finite number above 0; it uses 5 instead."));
  EXPECT_TRUE(w.log.contains(engine::LogLevel::error,
                             "The camera on \"Bad\" has the vertical field of view nan, which is "
                             "not between 0 and 180 degrees; it uses 60 instead."));
}

TEST(Camera, PointsWithNoScreenPositionAreRefusedWithoutNaN) {
  Fixture f(false);
  f.w.log.clear();
  // A perspective camera cannot place a point on its own plane, nor a non-finite one.
  for (Vec3 p : {Vec3(0, 0, 0), Vec3(1, 2, 0), Vec3(kNaN, 0, 1), Vec3(0, kInf, 1)}) {
    expect_near(f.camera->world_to_screen(p), {0, 0, 0});
  }
  EXPECT_EQ(f.w.log.lines().size(), 4u);
  EXPECT_EQ(f.w.log.lines()[0].level, engine::LogLevel::error);
  // An orthographic camera places points on its plane like any others.
  f.camera->set_orthographic(true);
  // Without a division by depth, depth 0 is an ordinary value and nothing more is logged.
  expect_near(f.camera->world_to_screen({0, 0, 0}), {500, 250, 0});
  EXPECT_EQ(f.w.log.lines().size(), 4u);
}

}  // namespace
