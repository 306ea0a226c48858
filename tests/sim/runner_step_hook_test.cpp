// The runner's step hook: a host (the desktop window) sees every frame a scenario steps, and can
// stop the run.
#include <gtest/gtest.h>

#include <sstream>

#include "sim/runner/runner.hpp"
#include "sim/scenario/scenario.hpp"
#include "tests/support/test_world.hpp"

namespace {

// Members are built in the order they are declared, and the later ones are given the earlier ones:
// the transcript takes the text stream, and the runner takes the world and the transcript. Keep
// that order when adding a member.
struct Fixture {
  test::TestWorld w;
  std::ostringstream text;
  sim::Transcript transcript{text, sim::Format::text, false, 1.0 / 60.0};
  sim::Runner runner{w.world, transcript};

  Fixture() {
    w.start_with([](engine::Scene& s) { s.create_object("Panel").set_active(false); });
  }
  sim::Scenario parse(std::string_view lines) {
    return sim::parse_scenario(lines, "hook.scenario").value();
  }
};

TEST(RunnerStepHook, SeesEveryFrameWithTheCommandThatSteppedIt) {
  Fixture f;
  std::vector<int> lines;
  // The hook's return value decides whether the run goes on: true continues, false stops it.
  f.runner.on_step([&] {
    lines.push_back(f.runner.current() ? f.runner.current()->line : 0);
    return true;
  });
  const sim::Scenario s = f.parse("wait 2 frames\nnote \"no frame\"\nwait 1 frames\n");
  EXPECT_TRUE(f.runner.run(s).passed());
  EXPECT_EQ(lines, (std::vector<int>{1, 1, 3}));
  EXPECT_EQ(f.w.world.clock().frame(), 3u);
  EXPECT_EQ(f.runner.current(), nullptr);
}

TEST(RunnerStepHook, StoppingEndsTheRunWithoutFailingTheExpectationUnderWay) {
  Fixture f;
  int frames = 0;
  // The calls counted 1 to 4 return true and the fifth returns false, so exactly five frames are
  // stepped. Panel is inactive, so the expectation is still waiting at that point, well before its
  // 60 frames are over.
  f.runner.on_step([&] { return ++frames < 5; });
  const sim::Scenario s =
      f.parse("expect shown Panel within 1s\nnote \"never written\"\nwait 10 frames\n");
  EXPECT_TRUE(f.runner.run(s).passed());
  EXPECT_TRUE(f.runner.stopped());
  EXPECT_EQ(frames, 5);
  EXPECT_EQ(f.w.world.clock().frame(), 5u);
  // Neither a failure for the interrupted expectation nor the note after it is written.
  EXPECT_EQ(f.text.str(), "");
  EXPECT_TRUE(f.runner.run(f.parse("wait 3 frames\n")).passed());
  EXPECT_EQ(f.w.world.clock().frame(), 5u) << "a stopped runner steps nothing again";
}

}  // namespace
