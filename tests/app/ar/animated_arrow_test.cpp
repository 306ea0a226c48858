// The animated arrows: the swing along the authored direction, the cases that stay at rest,
// and the phase kept while hidden.
#include "app/ar/animated_arrow.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tests/app/ar/ar_scene.hpp"

namespace {

using namespace artest;

struct Swing {
  const char* name;
  engine::Vec2 direction;
  float amplitude;
  float duration;
  double after;         // seconds shown
  engine::Vec2 offset;  // from the rest position, in local x and y
};

class AnimatedArrowSwing : public ::testing::TestWithParam<Swing> {};

TEST_P(AnimatedArrowSwing, MovesAlongItsDirectionOnASineWave) {
  const Swing& c = GetParam();
  test::TestWorld w;
  app::register_ar_types();
  w.world.clock().set_frame_step(frame, w.world.log());
  w.start_with([&](engine::Scene& s) {
    auto& o = s.create_object("Arrow");
    o.transform().set_local_position({10.0f, 20.0f, 30.0f});
    auto& arrow = o.add<AnimatedArrow>();
    author(arrow, "direction", c.direction);
    author(arrow, "amplitude", c.amplitude);
    author(arrow, "duration", c.duration);
  });
  w.step();  // the first frame, and a first update with its frame time
  w.step_seconds(c.after - frame);
  const engine::Vec3 p = w.object("Arrow").transform().local_position();
  EXPECT_NEAR(p.x, 10.0f + c.offset.x, 1e-3f);
  EXPECT_NEAR(p.y, 20.0f + c.offset.y, 1e-3f);
  EXPECT_EQ(p.z, 30.0f);
  EXPECT_EQ(error_count(w.log), 0);  // never a refused, non-finite position
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnimatedArrowSwing,
    ::testing::Values(Swing{"DefaultsAQuarterIn", {1, 0}, 100, 1, 0.25, {100, 0}},
                      Swing{"HalfWayBackAtTheMiddle", {1, 0}, 100, 1, 0.5, {0, 0}},
                      Swing{"UnitDirectionTimesAmplitude", {3, 4}, 10, 1, 0.75, {-6, -8}},
                      Swing{"SlowerCycle", {0, 2}, 50, 2, 0.5, {0, 50}},
                      Swing{"NoDirection", {0, 0}, 100, 1, 0.25, {0, 0}},
                      Swing{"TooShortADirection", {1e-6f, 0}, 100, 1, 0.25, {0, 0}},
                      Swing{"ZeroDurationStaysAtRest", {1, 0}, 100, 0, 0.25, {0, 0}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(AnimatedArrow, TakesItsRestPositionWhenFirstShownAndResumesItsPhaseAfterBeingHidden) {
  Site f;  // the overlay hides both arrows when it comes to life
  engine::SceneObject& right = f.object("Overlay/Right");
  author(*right.get<AnimatedArrow>(), "direction", engine::Vec2(1, 0));
  f.w.step_seconds(1.0);
  right.transform().set_local_position({5.0f, 0.0f, 0.0f});  // placed before it is shown
  right.set_active(true);
  f.w.step();   // its first frame, then its first update
  f.w.step(7);  // 1/8 of a cycle
  EXPECT_NEAR(right.transform().local_position().x, 5.0f + 100.0f * std::sin(6.2831855f / 8.0f),
              1e-3f);
  right.set_active(false);
  f.w.step_seconds(3.3);
  right.set_active(true);
  f.w.step(8);  // another 1/8: a quarter in all
  EXPECT_NEAR(right.transform().local_position().x, 105.0f, 1e-3f);
}

}  // namespace
