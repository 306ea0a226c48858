// The AR components beyond their declarations (which tests/golden/component_types.txt holds):
// the sculpture animator's starting state, and the session manager's doing nothing.
#include "app/ar/ar_types.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "app/ar/ar_session_manager.hpp"
#include "tests/app/ar/ar_scene.hpp"

namespace {

using namespace artest;

TEST(ArTypes, TheSculptureAnimatorStartsNotReadyAndNeedsItsPlayers) {
  app::register_ar_types();
  const engine::TypeInfo* info = engine::Registry::shared().find("SculptAnimator");
  ASSERT_NE(info, nullptr);
  // Vector equality also fixes the order: animation player first, then audio player.
  EXPECT_EQ(info->required, (std::vector<std::type_index>{typeid(engine::AnimationPlayer),
                                                          typeid(engine::AudioPlayer)}));
  EXPECT_EQ(SculptAnimator().animationStatus, -1);
}

TEST(ArTypes, TheSessionManagerDoesNothing) {
  Site f;
  f.object("Camera").add<app::ARSessionManager>();
  // One second of frames passes with the component in place; only errors are counted, so a warning
  // would not fail this.
  f.w.step_seconds(1.0);
  EXPECT_EQ(error_count(f.w.log), 0);
}

}  // namespace
