// Progress bars keep their value within 0..1 and refuse non-finite values.
#include <limits>
#include <string>

#include "tests/engine/ui_fixture.hpp"

namespace {

using engine::ProgressBar;
using uitest::UiTest;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

class ProgressBarTest : public UiTest {
 protected:
  // The first call starts a scene with one bar, and later calls return that same bar, so its value
  // carries over within a test. A test that starts its own scene reads its bars through `w.get`
  // instead.
  ProgressBar& bar() {
    if (!w.world.scene())
      w.start_with([](engine::Scene& s) { s.create_object("Bar").add<ProgressBar>(); });
    return w.get<ProgressBar>("Bar");
  }
};

// A finite value out of range is accepted, not refused: set_value returns true, nothing is logged,
// and the nearer bound is kept, so 1.5 and 1e30 both become 1.
TEST_F(ProgressBarTest, ValuesAreClampedToZeroToOne) {
  struct Case {
    float given;
    float kept;
  };
  for (Case c : {Case{-0.5f, 0.0f}, Case{0.0f, 0.0f}, Case{0.25f, 0.25f}, Case{1.0f, 1.0f},
                 Case{1.5f, 1.0f}, Case{-0.0f, 0.0f}, Case{1e30f, 1.0f}}) {
    EXPECT_TRUE(bar().set_value(c.given));
    EXPECT_EQ(bar().value(), c.kept) << "given " << c.given;
  }
  EXPECT_TRUE(w.log.lines().empty());
}

TEST_F(ProgressBarTest, NonFiniteValuesAreRefusedWithALoggedErrorAndTheOldValueStays) {
  bar().set_value(0.4f);
  // Infinity is refused rather than clamped to 1, unlike the large but finite 1e30 above. Each of
  // the three values logs one error.
  for (float v : {nan, inf, -inf}) {
    EXPECT_FALSE(bar().set_value(v));
    EXPECT_EQ(bar().value(), 0.4f);
  }
  EXPECT_EQ(w.log.count(engine::LogLevel::error,
                        "Refused the value nan for the progress bar on \"Bar\"; it stays at 0.4."),
            1);
  EXPECT_EQ(w.log.lines().size(), 3u);
}

TEST_F(ProgressBarTest, ABindingSetsTheValueThroughTheSameChecks) {
  const engine::OperationInfo* op =
      engine::Registry::shared().find("ProgressBar")->operation("SetValue");
  ASSERT_NE(op, nullptr);
  // 2 is clamped to 1 without a log line, so the single line counted below comes from the NaN.
  op->invoke(bar(), 2.0f);
  EXPECT_EQ(bar().value(), 1.0f);
  op->invoke(bar(), nan);
  EXPECT_EQ(bar().value(), 1.0f);
  EXPECT_EQ(w.log.lines().size(), 1u);
}

// Assigning the setting reports success for both values; the check comes when the bar is created.
// 1.5 then becomes 1, and the NaN gives way to 0 with an error.
TEST_F(ProgressBarTest, AnAuthoredValueIsClampedOrRefusedWhenTheBarComesToLife) {
  const engine::SettingInfo* value =
      engine::Registry::shared().find("ProgressBar")->setting("value");
  w.start_with([&](engine::Scene& s) {
    EXPECT_TRUE(
        value->assign(s.create_object("High").add<ProgressBar>(), engine::SettingValue{1.5f}).ok());
    EXPECT_TRUE(
        value->assign(s.create_object("Broken").add<ProgressBar>(), engine::SettingValue{nan})
            .ok());
  });
  EXPECT_EQ(w.get<ProgressBar>("High").value(), 1.0f);
  EXPECT_EQ(w.get<ProgressBar>("Broken").value(), 0.0f);
  EXPECT_TRUE(
      w.log.contains(engine::LogLevel::error,
                     "Refused the value nan for the progress bar on \"Broken\"; it stays at 0."));
}

}  // namespace
