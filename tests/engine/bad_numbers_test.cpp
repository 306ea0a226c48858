// Bad numbers: zero lengths, zero distances, NaN and infinities, fed to the engine through its
// setters, its touches and its builders. Whatever comes in, every transform, camera size,
// progress value, player time and log line stays finite and sane.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/camera/camera.hpp"
#include "engine/camera/look_at_constraint.hpp"
#include "engine/engine_types.hpp"
#include "engine/playback/animation_controller.hpp"
#include "engine/playback/animation_player.hpp"
#include "engine/playback/audio_player.hpp"
#include "engine/ui/progress_bar.hpp"
#include "engine/ui/ui_rect.hpp"
#include "tests/support/test_world.hpp"

namespace {

// Runs a table of cases, each on a new Stage: the case pokes bad values in, ten frames run, and
// then the whole stage is read back. The frames matter, since a bad number may only spread once
// constraints, players and input are updated. Each case also states how many errors it must log,
// so a refusal that goes unreported, or is reported twice, fails as surely as a number gone bad.
// These two constants supply the values that are not finite.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// One of everything that holds numbers, and a drag receiver that follows the touches.
struct Stage {
  test::TestWorld w;
  engine::Camera* camera = nullptr;
  engine::Camera* flat = nullptr;
  engine::ProgressBar* bar = nullptr;
  engine::AnimationPlayer* player = nullptr;
  engine::AudioPlayer* audio = nullptr;
  engine::LookAtConstraint* look = nullptr;
  engine::SceneObject* parent = nullptr;
  engine::SceneObject* child = nullptr;

  Stage() {
    engine::register_engine_types();
    w.world.set_screen_size({1000.0f, 2000.0f});
    w.start_with([this](engine::Scene& s) {
      camera = &s.create_object("Camera").add<engine::Camera>();
      flat = &s.create_object("Flat").add<engine::Camera>();
      // Gives the stage one orthographic camera beside the one left at its defaults, and keeps it
      // from being the main one.
      flat->set_orthographic(true);
      flat->set_main(false);
      auto& ui = s.create_object("Bar");
      ui.add<engine::UiRect>().set_size({100.0f, 100.0f});
      bar = &ui.add<engine::ProgressBar>();
      parent = &s.create_object("Parent");
      // Parent, child and sculpt form a chain, so a bad pose set on an upper object would show in
      // the world poses below it.
      child = &s.create_object("Child", parent);
      child->transform().set_local_position({0.0f, 0.0f, 5.0f});
      auto& sculpt = s.create_object("Sculpt", child);
      player = &sculpt.add<engine::AnimationPlayer>();
      engine::AnimationControllerBuilder b(w.world.log());
      b.clip("Rest", 0.0)
          .clip("Spin", 0.0, {{0.0f, {0, 0, 0}, {1, 1, 1}}, {1.0f, {0, 90, 0}, {0, 0, 0}}});
      b.state("Rest", "Rest", true).state("Spin", "Spin").rest("Rest");
      player->set_controller(b.build());
      audio = &sculpt.add<engine::AudioPlayer>();
      audio->set_clip(engine::SoundClip::make("Silence", 0.0, w.world.log()));
      look = &s.create_object("Looker").add<engine::LookAtConstraint>();
      // The looker's first source is its own object, at zero distance, and the second has weight
      // 0. The aim therefore has no direction from the first frame on, and the cases change these
      // sources by index.
      look->add_source({engine::Ref<engine::SceneObject>(look->object()), 1.0f});
      look->add_source({engine::Ref<engine::SceneObject>(*child), 0.0f});
    });
    // One frame runs before the log is cleared, so whatever the first update logs is not counted
    // against a case.
    w.step();
    w.log.clear();  // the clamped lengths above are logged; the cases look at what follows
  }

  // Walks the scene with a list of objects still to visit, so nested ones at every depth are
  // included. The order is not that of the scene, which does not matter to checks made object by
  // object.
  std::vector<engine::SceneObject*> objects() const {
    std::vector<engine::SceneObject*> out;
    std::vector<engine::SceneObject*> todo;
    for (std::size_t i = 0; i < w.world.scene()->root_count(); ++i)
      todo.push_back(&w.world.scene()->root(i));
    while (!todo.empty()) {
      engine::SceneObject* o = todo.back();
      todo.pop_back();
      out.push_back(o);
      for (std::size_t i = 0; i < o->child_count(); ++i) todo.push_back(&o->child(i));
    }
    return out;
  }

  void expect_sane() {
    for (engine::SceneObject* o : objects()) {
      const engine::Transform& t = o->transform();
      EXPECT_TRUE(engine::is_finite(t.position())) << o->path();
      EXPECT_TRUE(engine::is_finite(t.local_scale())) << o->path();
      EXPECT_TRUE(engine::is_finite(t.rotation())) << o->path();
      // A quaternion can be finite and still be no rotation, such as all zeros, so its length is
      // checked too. The tolerance leaves room for float rounding.
      EXPECT_NEAR(glm::length(t.rotation()), 1.0f, 1e-4f) << o->path();
      EXPECT_NEAR(glm::length(t.local_rotation()), 1.0f, 1e-4f) << o->path();
    }
    for (const engine::Camera* c : {camera, flat}) {
      EXPECT_TRUE(std::isfinite(c->orthographic_size()) && c->orthographic_size() > 0.0f);
      // Both bounds are excluded: at 180 degrees the tangent of the half angle has no finite
      // value, and at 0 the view has no height.
      EXPECT_TRUE(std::isfinite(c->vertical_field_of_view()) &&
                  c->vertical_field_of_view() > 0.0f && c->vertical_field_of_view() < 180.0f);
      EXPECT_TRUE(std::isfinite(c->aspect()) && c->aspect() > 0.0f);
    }
    // Needs no separate finiteness check, since NaN fails both comparisons and an infinity fails
    // one of them.
    EXPECT_TRUE(bar->value() >= 0.0f && bar->value() <= 1.0f) << bar->value();
    EXPECT_TRUE(std::isfinite(player->normalized_time()) && player->normalized_time() >= 0.0f)
        << player->normalized_time();
    EXPECT_TRUE(std::isfinite(player->speed()));
    EXPECT_TRUE(std::isfinite(audio->time()) && audio->time() >= 0.0f) << audio->time();
    EXPECT_TRUE(std::isfinite(w.world.clock().time()));
    EXPECT_TRUE(std::isfinite(w.world.clock().time_scale()));
    EXPECT_TRUE(engine::is_finite(w.world.screen_size()));
    for (const engine::Touch& touch : w.world.input().touches()) {
      EXPECT_TRUE(engine::is_finite(touch.position));
      EXPECT_TRUE(engine::is_finite(touch.delta));
    }
    // A line may quote a refused value; no other line may show a number gone bad.
    for (const engine::LogLine& line : w.log.lines()) {
      const bool quotes_refused = line.level == engine::LogLevel::error;
      for (const char* bad : {"nan", "inf"}) {
        if (!quotes_refused) {
          EXPECT_EQ(line.text.find(bad), std::string::npos) << line.text;
        }
      }
      EXPECT_FALSE(line.text.empty());
    }
  }
};

struct Case {
  const char* name;
  std::function<void(Stage&)> poke;
  // An exact count, not a minimum; 0 means the input must be handled without an error.
  int errors;  // lines logged for what was refused
};

class BadNumbers : public ::testing::TestWithParam<Case> {};

TEST_P(BadNumbers, LeaveEveryNumberFiniteAndSane) {
  Stage s;
  GetParam().poke(s);
  // Runs after the poke even where a case has stepped the world itself.
  s.w.step(10);
  s.expect_sane();
  int errors = 0;
  // Each comparison adds 0 or 1, so lines of other levels do not count.
  for (const engine::LogLine& line : s.w.log.lines())
    errors += line.level == engine::LogLevel::error;
  EXPECT_EQ(errors, GetParam().errors);
}

engine::Transform& child(Stage& s) {
  return s.child->transform();
}

const Case cases[] = {
    // Zero lengths.
    {"ZeroLengthClipsPlayAndEnd",
     [](Stage& s) {
       // The lengths of Spin and Silence were clamped while the stage was built and those lines
       // cleared, so the one error expected here comes from the new Tick clip.
       s.player->play("Spin", 0);
       s.audio->play();
       s.audio->play_once(engine::SoundClip::make("Tick", 0.0, s.w.world.log()));
     },
     1},
    {"ZeroLengthCrossFade", [](Stage& s) { s.player->cross_fade("Spin", 0.0f, 0); }, 0},
    // Zero distances and directions.
    {"LookAtItsOwnPosition", [](Stage& s) { child(s).look_at(child(s).position()); }, 0},
    {"LookAtWithAZeroUp",
     [](Stage& s) {
       child(s).look_at({1, 2, 3}, {0, 0, 0});
     },
     0},
    {"LookAlongUp", [](Stage& s) { child(s).look_at(child(s).position() + engine::world_up); }, 0},
    {"RotateAroundAZeroAxis",
     [](Stage& s) {
       // The angle and the point are valid; only the axis gives no direction to turn about. That
       // is tolerated without an error.
       child(s).rotate_around({1, 0, 0}, {0, 0, 0}, 90.0f);
     },
     0},
    {"ConstraintSourcesOnItsOwnObject",
     [](Stage& s) {
       // Source 0 is already the looker's own object, so now both sources lie at zero distance.
       s.look->set_source(1, {engine::Ref<engine::SceneObject>(s.look->object()), 1.0f});
     },
     0},
    {"ConstraintWeightsCancelling",
     [](Stage& s) {
       // Source 0 has weight 1, so the weights add up to 1 - 1 = 0 and a weighted average would
       // divide by zero.
       s.look->set_source(1, {engine::Ref<engine::SceneObject>(*s.child), -1.0f});
     },
     0},
    {"ScreenPointOfTheCameraItself",
     [](Stage& s) { s.camera->world_to_screen(s.camera->transform().position()); }, 1},
    {"ParentScaledToZero",
     [](Stage& s) {
       // A zero scale puts every local position on the parent's own, so no local position can
       // bring the child to {1, 2, 3}. The two calls together log one error.
       s.parent->transform().set_local_scale({0, 0, 0});
       child(s).set_position({1, 2, 3});
     },
     1},
    {"ZeroQuaternion", [](Stage& s) { child(s).set_local_rotation(engine::Quat(0, 0, 0, 0)); }, 1},
    {"HugeQuaternion",
     [](Stage& s) { child(s).set_local_rotation(engine::Quat(1e30f, 1e30f, 0, 0)); }, 0},
    {"TinyQuaternion", [](Stage& s) { child(s).set_local_rotation(engine::Quat(1e-30f, 0, 0, 0)); },
     1},
    // NaN and infinities.
    {"NonFinitePoses",
     [](Stage& s) {
       // Eight calls, eight errors: one for each call, whichever argument is bad.
       child(s).set_local_position({nan, 0, 0});
       child(s).set_position({0, inf, 0});
       child(s).set_local_scale({0, 0, -inf});
       child(s).set_local_rotation(engine::Quat(nan, 0, 0, 0));
       child(s).set_rotation(engine::Quat(1, inf, 0, 0));
       // Three NaNs in one vector still count as a single error, even though the rotation beside
       // them is valid.
       child(s).set_pose({nan, nan, nan}, engine::identity_rotation());
       child(s).look_at({inf, 0, 0});
       child(s).rotate_around({0, 0, 0}, {0, 1, 0}, nan);
     },
     8},
    {"NonFiniteCameraSizes",
     [](Stage& s) {
       s.flat->set_orthographic_size(nan);
       s.flat->set_orthographic_size(inf);
       // Zero here and 180 degrees below are finite but out of range, and count as refusals like
       // the others: six calls, six errors.
       s.flat->set_orthographic_size(0.0f);
       s.camera->set_vertical_field_of_view(-inf);
       s.camera->set_vertical_field_of_view(180.0f);
       s.camera->world_to_screen({nan, 0, 0});
     },
     6},
    {"NonFiniteProgress",
     [](Stage& s) {
       s.bar->set_value(nan);
       s.bar->set_value(inf);
       s.bar->set_value(-inf);
       // Finite, so it is not among the three errors; it has to be clamped instead, as the final
       // check wants a value of at most 1.
       s.bar->set_value(1e30f);
     },
     3},
    {"NonFinitePlayerNumbers",
     [](Stage& s) {
       s.player->set_speed(nan);
       s.player->set_speed(inf);
       // Only the third argument is bad; the clip and the layer number are the ones used in the
       // valid calls above.
       s.player->play("Spin", 0, nan);
       s.player->cross_fade("Spin", inf, 0);
       s.audio->set_time(nan);
       s.audio->set_time(-inf);
     },
     6},
    {"NonFiniteClock",
     [](Stage& s) {
       s.w.world.clock().set_time_scale(nan, s.w.world.log());
       s.w.world.clock().set_time_scale(inf, s.w.world.log());
       // A step of zero is refused like NaN, and a screen size is refused for one bad component as
       // well as for two zeros, which makes six errors from six calls.
       s.w.world.clock().set_frame_step(0.0, s.w.world.log());
       s.w.world.clock().set_frame_step(nan, s.w.world.log());
       s.w.world.set_screen_size({nan, 100.0f});
       s.w.world.set_screen_size({0.0f, 0.0f});
     },
     6},
    {"NonFiniteConstraintWeights",
     [](Stage& s) {
       s.look->add_source({engine::Ref<engine::SceneObject>(*s.child), nan});
       // Replaces a valid source, so this covers a refused change as well as the refused addition
       // before it.
       s.look->set_source(0, {engine::Ref<engine::SceneObject>(*s.child), -inf});
     },
     2},
    {"NonFiniteTouches",
     [](Stage& s) {
       engine::Input& in = s.w.world.input();
       in.press(0, {nan, 10.0f});
       in.press(1, {inf, -inf});
       // The one valid call of the five, hence four errors. It gives the two bad moves below a
       // live touch to act on.
       in.press(2, {10.0f, 10.0f});
       s.w.step();
       in.move(2, {nan, nan});
       in.move(2, {10.0f, inf});
     },
     4},
    {"TwoFingersOnOnePoint",
     [](Stage& s) {
       engine::Input& in = s.w.world.input();
       in.press(0, {50.0f, 50.0f});
       in.press(1, {50.0f, 50.0f});
       s.w.step();
       in.move(0, {50.0f, 50.0f});
       in.move(1, {50.0f, 50.0f});
       s.w.step();
       // A failed ASSERT leaves only this lambda; the ten frames and the checks of the test still
       // run.
       ASSERT_EQ(in.touch_count(), 2);
       // The finger was moved to where it already was, so its delta must be exactly zero; and two
       // touches may share a position without being merged.
       EXPECT_EQ(in.touch(0).delta, engine::Vec2(0.0f));
       EXPECT_EQ(in.touch(0).position, in.touch(1).position);
       in.release(0);
       in.release(1);
     },
     0},
};

INSTANTIATE_TEST_SUITE_P(Cases, BadNumbers, ::testing::ValuesIn(cases),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
