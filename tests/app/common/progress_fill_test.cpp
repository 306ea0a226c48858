// The shared loading fill: one advance per frame from the frame it starts in, the end one frame
// after the bar is full, the same timing without a bar.
#include "app/common/progress_fill.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/progress_bar.hpp"
#include "tests/support/test_world.hpp"

namespace {

class Loader : public engine::Component {
 public:
  engine::Ref<engine::ProgressBar> bar;
  bool done = false;
  engine::Sequence Load(double duration) {
    co_await app::fill_progress_bar(*this, bar, duration);
    done = true;
  }
};

struct Case {
  const char* name;
  double duration;
  bool with_bar;
  std::vector<float> values;  // the bar's value after the start and after each frame
};

class ProgressFill : public ::testing::TestWithParam<Case> {};

TEST_P(ProgressFill, AdvancesOncePerFrameAndEndsTheFrameAfterTheBarIsFull) {
  const Case& c = GetParam();
  test::TestWorld w;
  ASSERT_TRUE(w.world.clock().set_frame_step(0.25, w.world.log()));
  w.start_with([](engine::Scene& s) {
    auto& o = s.create_object("Loader");
    o.add<engine::ProgressBar>();
    o.add<Loader>();
  });
  w.step();  // a frame time of 0.25 for the start's own advance
  Loader& loader = w.get<Loader>("Loader");
  engine::ProgressBar& bar = w.get<engine::ProgressBar>("Loader");
  if (c.with_bar) loader.bar = engine::Ref<engine::ProgressBar>(bar);

  loader.Load(c.duration);
  for (std::size_t frame = 0; frame < c.values.size(); ++frame) {
    SCOPED_TRACE(frame);
    EXPECT_FLOAT_EQ(bar.value(), c.with_bar ? c.values[frame] : 0.0f);
    EXPECT_FALSE(loader.done);
    w.step();
  }
  EXPECT_TRUE(loader.done);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressFill,
    ::testing::Values(Case{"OneSecond", 1.0, true, {0.25f, 0.5f, 0.75f, 1.0f}},
                      Case{"BetweenFrames", 0.6, true, {0.25f / 0.6f, 0.5f / 0.6f, 1.0f}},
                      Case{"ShorterThanAFrame", 0.1, true, {1.0f}},
                      Case{"WithoutABar", 1.0, false, {0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<Case>& c) { return std::string(c.param.name); });

}  // namespace
