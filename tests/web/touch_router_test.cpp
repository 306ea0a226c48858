// Browser touches become the engine's: finger ids, phases and positions in screen pixels with
// y up, times the device pixel ratio.
#include "web/touch_router.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/input.hpp"
#include "engine/core/log.hpp"

namespace {

using web::BrowserTouch;
using web::TouchEventKind;

// A canvas 400 CSS pixels tall on a screen of pixel ratio 2.
const web::Viewport canvas{400.0, 2.0};

struct Event {
  TouchEventKind kind;
  std::vector<BrowserTouch> changed;
};

// The touches of one frame after some browser events, as "finger phase (x, y)".
struct RouteCase {
  const char* name;
  std::vector<std::vector<Event>> frames;  // events fed before each frame
  std::vector<std::string> last_frame;
};

std::string describe(const engine::Touch& t) {
  return std::to_string(t.finger_id) + " " + engine::to_string(t.phase) + " (" +
         std::to_string(static_cast<int>(t.position.x)) + ", " +
         std::to_string(static_cast<int>(t.position.y)) + ")";
}

class TouchRoutes : public testing::TestWithParam<RouteCase> {};

TEST_P(TouchRoutes, GiveTheEnginesTouches) {
  engine::Log log;
  engine::MemoryLog lines(log);
  engine::Input input(log);
  web::TouchRouter router;
  for (const auto& events : GetParam().frames) {
    for (const Event& e : events) router.feed(input, e.kind, e.changed, canvas);
    input.begin_frame();
  }
  std::vector<std::string> seen;
  for (const engine::Touch& t : input.touches()) seen.push_back(describe(t));
  EXPECT_EQ(seen, GetParam().last_frame);
  EXPECT_TRUE(lines.lines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Events, TouchRoutes,
    testing::Values(
        // y is flipped and both axes scaled: (10, 20) CSS is (20, 760) on the screen.
        RouteCase{
            "OneFingerDown", {{{TouchEventKind::start, {{7, 10, 20}}}}}, {"0 began (20, 760)"}},
        RouteCase{"TwoFingersGetTheSmallestFreeIds",
                  {{{TouchEventKind::start, {{90071, 0, 0}, {90072, 100, 400}}}}},
                  {"0 began (0, 800)", "1 began (200, 0)"}},
        RouteCase{"MovedThenLifted",
                  {{{TouchEventKind::start, {{5, 10, 20}}}},
                   {{TouchEventKind::move, {{5, 30, 20}}}},
                   {{TouchEventKind::end, {{5, 40, 20}}}}},
                  {"0 ended (80, 760)"}},
        RouteCase{"ALiftedFingersIdIsGivenAgain",
                  {{{TouchEventKind::start, {{1, 0, 0}, {2, 0, 0}}}},
                   {{TouchEventKind::end, {{1, 0, 0}}}},
                   {{TouchEventKind::start, {{3, 50, 50}}}}},
                  {"1 stationary (0, 800)", "0 began (100, 700)"}},
        RouteCase{"Cancelled",
                  {{{TouchEventKind::start, {{4, 0, 0}}}}, {{TouchEventKind::cancel, {{4, 0, 0}}}}},
                  {"0 cancelled (0, 800)"}},
        RouteCase{"UnknownFingersAreDropped",
                  {{{TouchEventKind::move, {{9, 0, 0}}}, {TouchEventKind::end, {{9, 0, 0}}}}},
                  {}},
        // A second start for a finger that is down: the browser lost its end. The old touch
        // ends in that frame and the new one, given the same free id, begins in the next.
        RouteCase{
            "AStartAgainEndsTheFirst",
            {{{TouchEventKind::start, {{6, 0, 0}}}}, {{TouchEventKind::start, {{6, 10, 0}}}}, {}},
            {"0 began (20, 800)"}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
