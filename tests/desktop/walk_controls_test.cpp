// Walking and turning from keys and the mouse, as calls to the scene's walking camera.
#include "desktop/walk_controls.hpp"

#include <gtest/gtest.h>

#include "tests/desktop/site_fixture.hpp"

namespace {

using desktop::WalkControls;
using Lines = std::vector<std::string>;

// A held input is sent when its value changes and not repeated while it stays the same, so the
// second frame is empty. Looks made between two frames are added up and sent as one turn and one
// tilt.
TEST(WalkControls, SendsHeldInputsWhenTheyChangeAndLooksInHundredthsOfADegree) {
  test::Site site;
  WalkControls c;
  c.hold(WalkControls::walk, 1.0f);
  c.hold(WalkControls::turn, -1.0f);
  EXPECT_EQ(c.frame(site.w.world),
            (Lines{"call Camera#WalkingCamera.Walk 1", "call Camera#WalkingCamera.Turn -1"}));
  EXPECT_EQ(c.frame(site.w.world), Lines{});
  c.hold(WalkControls::walk, 0.0f);
  // 0.004 degrees is less than half a hundredth, so it rounds to nothing here. With the two later
  // quarters the sum is 0.504, which is sent as 0.5.
  c.look(0.004f, 0.0f);  // too little to send yet
  EXPECT_EQ(c.frame(site.w.world), Lines{"call Camera#WalkingCamera.Walk 0"});
  c.look(0.25f, -1.0f);
  c.look(0.25f, 0.0f);
  EXPECT_EQ(c.frame(site.w.world),
            (Lines{"call Camera#WalkingCamera.TurnBy 0.5", "call Camera#WalkingCamera.TiltBy -1"}));
}

TEST(WalkControls, ANewScenesCameraGetsTheInputsStillHeldAndNoSiteGetsNothing) {
  test::Site site;
  WalkControls c;
  c.hold(WalkControls::strafe, 1.0f);
  EXPECT_EQ(c.frame(site.w.world), Lines{"call Camera#WalkingCamera.Strafe 1"});
  site.w.world.load_scene(0);
  site.w.step();
  c.look(5.0f, 5.0f);
  EXPECT_EQ(c.frame(site.w.world), Lines{}) << "no walking camera here";
  site.w.world.load_scene(1);
  site.w.step();
  // The strafe has not changed since it was last sent, but this camera is a new one and has not
  // heard of it.
  EXPECT_EQ(c.frame(site.w.world), Lines{"call Camera#WalkingCamera.Strafe 1"})
      << "the look made where nobody walks is dropped";
}

}  // namespace
