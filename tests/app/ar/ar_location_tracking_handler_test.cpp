// Recovery from a loss of tracking: the five-second restart, the two-second loading fill, the
// states that ignore a loss, and what it does without its references.
#include "app/ar/ar_location_tracking_handler.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tests/app/ar/ar_scene.hpp"

namespace {

using namespace artest;

/// A site whose fountain has been found and has settled; then it is lost, and the handler
/// acts on the loss in the frame that ends at `lost_at`.
struct LostSite : Site {
  explicit LostSite(SiteOptions o = {}) : Site(std::move(o)) {
    find_and_settle();
    // Subscribed after the handler: sees the overlay as the handler has just left it, before
    // the sculptures' own updates of this frame set the buttons by their status again.
    service().subscribe([this](xr::LocationTrackingArgs args) {
      if (args.tracking || !this->opt.overlay || blocked_at_once) return;
      blocked_at_once =
          shown("Overlay/Play") && !button("Play").input_enabled() && !shown("Overlay/Pause");
    });
    see_fountain(false);
    w.step();
    lost_at = w.time();
  }
  double lost_at = 0.0;
  bool blocked_at_once = false;
};

TEST(ARLocationTrackingHandler, ALossBlocksPlaybackAndRestartsTrackingInFiveSeconds) {
  LostSite f;
  const double l = f.lost_at;
  ARLocationTrackingHandler& h = f.handler();
  // At once, inside the handling of the loss.
  EXPECT_TRUE(f.blocked_at_once);
  EXPECT_TRUE(f.shown("LoadingBar"));
  EXPECT_EQ(f.slider(), 0.0f);
  EXPECT_TRUE(h.shouldRestart);
  EXPECT_TRUE(h.is_restarting());
  EXPECT_TRUE(h.is_tracking_lost());
  EXPECT_TRUE(f.w.log.contains(LogLevel::info, "Restarting tracking..."));

  f.step_to(l + 1.0 - frame);
  EXPECT_TRUE(f.shown("Tracking/Fountain"));
  f.w.step();  // 1 s: every AR location hidden, and playback blocked while they are
  EXPECT_FALSE(f.shown("Tracking/Fountain"));
  EXPECT_FALSE(f.button("Play").input_enabled());
  EXPECT_TRUE(f.shown("Overlay/Play"));
  EXPECT_FALSE(f.shown("Overlay/Pause"));

  f.step_to(l + 2.0 - frame);
  EXPECT_TRUE(f.service().is_tracking_started());
  EXPECT_FALSE(f.button("Play").input_enabled());  // the hidden sculptures leave it so
  f.w.step();                                      // 2 s: stopped
  EXPECT_FALSE(f.service().is_tracking_started());

  f.step_to(l + 4.0 - frame);
  EXPECT_FALSE(f.w.log.contains(LogLevel::info, "Tracking stopped successfully."));
  f.see_fountain(true);  // back in sight, but not tracked until the service starts again
  f.w.step();            // 4 s: logged, hidden again, started
  EXPECT_TRUE(f.w.log.contains(LogLevel::info, "Tracking stopped successfully."));
  EXPECT_TRUE(f.service().is_tracking_started());
  EXPECT_FALSE(f.shown("Tracking/Fountain"));

  f.w.step();  // found: shown again, then tracking = true
  EXPECT_TRUE(f.shown("Tracking/Fountain"));
  EXPECT_FALSE(h.is_tracking_lost());
  f.step_to(l + 5.0 - frame);
  EXPECT_TRUE(h.is_restarting());
  EXPECT_TRUE(h.shouldRestart);
  h.hasRestarted = true;
  f.w.step();  // 5 s: the restart ends
  EXPECT_FALSE(h.is_restarting());
  EXPECT_FALSE(h.shouldRestart);
  EXPECT_FALSE(h.hasRestarted);

  f.w.step();  // the sculptures run again and set the buttons by their status
  EXPECT_TRUE(f.button("Play").input_enabled());
  EXPECT_EQ(f.w.log.count(LogLevel::info, "Restarting tracking..."), 1);
}

TEST(ARLocationTrackingHandler, FoundTrackingFillsTheBarOverTwoSecondsThenHidesIt) {
  Site f;
  f.w.step();
  f.see_fountain(true);
  f.w.step();  // found: the fill starts and makes its first advance with this frame's time
  EXPECT_TRUE(f.shown("LoadingBar"));
  for (int k = 1; k < 128; ++k) {
    SCOPED_TRACE(k);
    EXPECT_FLOAT_EQ(f.slider(), static_cast<float>(k) / 128.0f);
    EXPECT_TRUE(f.shown("LoadingBar"));
    f.w.step();
  }
  EXPECT_EQ(f.slider(), 1.0f);  // 2 s of frame time
  EXPECT_TRUE(f.shown("LoadingBar"));
  f.w.step();
  EXPECT_FALSE(f.shown("LoadingBar"));
}

TEST(ARLocationTrackingHandler, ShowsTheBarWithItsAuthoredValueUntilTheFirstFill) {
  Site f;
  f.w.step();
  EXPECT_TRUE(f.shown("LoadingBar"));
  f.w.step_seconds(3.0);  // nothing tracked: no loss can come
  EXPECT_TRUE(f.shown("LoadingBar"));
  EXPECT_FLOAT_EQ(f.slider(), 0.3f);
  EXPECT_FALSE(f.w.log.contains(LogLevel::info, "Restarting tracking..."));
}

TEST(ARLocationTrackingHandler, FoundDuringARestartFillsTheBarAndIgnoresTheLossItsOwnStopRaises) {
  LostSite f;
  const double l = f.lost_at;
  f.step_to(l + 0.5);
  f.see_fountain(true);
  f.w.step();  // found before the stop
  EXPECT_FALSE(f.handler().is_tracking_lost());
  EXPECT_TRUE(f.handler().is_restarting());
  EXPECT_TRUE(f.shown("LoadingBar"));

  f.step_to(l + 2.0);  // the stop raises tracking = false for the tracked fountain
  EXPECT_FALSE(f.service().is_tracking_started());
  EXPECT_EQ(f.w.log.count(LogLevel::info, "Restarting tracking..."), 1);
  EXPECT_FALSE(f.handler().is_tracking_lost());

  f.step_to(l + 5.0);  // started again at 4 s, still in sight: found again
  EXPECT_FALSE(f.handler().is_restarting());
  EXPECT_TRUE(f.service().is_tracked(f.fountain()));

  f.see_fountain(false);  // after the restart a loss starts a new one
  f.w.step();
  EXPECT_EQ(f.w.log.count(LogLevel::info, "Restarting tracking..."), 2);
  EXPECT_TRUE(f.handler().is_restarting());
}

TEST(ARLocationTrackingHandler, IgnoresFurtherLossesWhileLostAndRestarting) {
  SiteOptions o;
  o.second_location = true;
  Site f(o);
  f.w.step();
  f.service().set_visible(f.bridge(), true);
  f.find_and_settle();
  f.see_fountain(false);
  f.w.step();
  ASSERT_EQ(f.w.log.count(LogLevel::info, "Restarting tracking..."), 1);
  f.object("Overlay/Pause").set_active(true);

  f.service().set_visible(f.bridge(), false);
  f.w.step();                             // a second tracking = false, for the other location
  EXPECT_TRUE(f.shown("Overlay/Pause"));  // nothing done
  EXPECT_EQ(f.w.log.count(LogLevel::info, "Restarting tracking..."), 1);
  f.w.step_seconds(6.0);
  EXPECT_EQ(f.w.log.count(LogLevel::info, "Restarting tracking..."), 1);
  EXPECT_EQ(f.w.log.count(LogLevel::info, "Tracking stopped successfully."), 1);
  EXPECT_TRUE(f.handler().is_tracking_lost());  // lost: at most one restart per loss
}

TEST(ARLocationTrackingHandler, TimeScaleZeroFreezesTheRestartAndTheFill) {
  LostSite f;
  f.w.step_seconds(0.5);
  f.w.world.clock().set_time_scale(0.0, f.w.world.log());
  f.see_fountain(true);
  f.w.step();  // found: the fill starts with a frame time of 0
  ASSERT_FALSE(f.handler().is_tracking_lost());
  f.w.step_seconds(10.0);
  EXPECT_EQ(f.slider(), 0.0f);
  EXPECT_TRUE(f.shown("LoadingBar"));
  EXPECT_TRUE(f.shown("Tracking/Fountain"));  // the 1 s step has not come
  EXPECT_TRUE(f.handler().is_restarting());

  f.w.world.clock().set_time_scale(1.0, f.w.world.log());
  f.w.step_seconds(0.5);
  EXPECT_FALSE(f.shown("Tracking/Fountain"));
  EXPECT_NEAR(f.slider(), 0.25f, 0.01f);
}

TEST(ARLocationTrackingHandler, TwoFindsASecondApartShareTheBar) {
  Site f;
  f.w.step();
  f.service().set_report_rate(f.fountain(), 1.0f);  // one repeated report per second
  f.see_fountain(true);
  f.w.step();  // the first true
  const double t0 = f.w.time();
  f.step_to(t0 + 1.0 - frame);
  EXPECT_NEAR(f.slider(), 0.5f, 0.01f);
  f.w.step();  // the second true, 1 s later: the bar back to 0, shown
  f.service().set_report_rate(f.fountain(), 0.0f);
  // In this frame the first fill resumes after the second has started: its value stands.
  EXPECT_FLOAT_EQ(f.slider(), 65.0f / 128.0f);
  EXPECT_TRUE(f.shown("LoadingBar"));
  f.w.step();  // from now on the second resumes last
  EXPECT_FLOAT_EQ(f.slider(), 2.0f / 128.0f);
  f.step_to(t0 + 2.0 + frame);  // the first fill hides the bar two seconds after its start
  EXPECT_FALSE(f.shown("LoadingBar"));
  f.step_to(t0 + 2.5);
  EXPECT_NEAR(f.slider(), 0.75f, 0.01f);  // the second keeps writing into the hidden bar
  f.step_to(t0 + 3.5);
  EXPECT_EQ(f.slider(), 1.0f);
  EXPECT_FALSE(f.shown("LoadingBar"));
}

TEST(ARLocationTrackingHandler, WithoutAServiceLogsAndStaysInert) {
  SiteOptions o;
  o.service = false;
  Site f(o);
  f.w.step();
  EXPECT_TRUE(f.w.log.contains(
      LogLevel::error,
      "ARLocationTrackingHandler: the location tracking service was not found in the scene."));
  EXPECT_FALSE(f.shown("LoadingBar"));
}

TEST(ARLocationTrackingHandler, WithoutALoadingBarALossStillBlocksAndRestarts) {
  SiteOptions o;
  o.loading_bar = false;
  LostSite f(o);
  EXPECT_TRUE(f.blocked_at_once);
  EXPECT_FALSE(f.shown("LoadingBar"));
  f.step_to(f.lost_at + 2.0);
  EXPECT_FALSE(f.service().is_tracking_started());
  f.see_fountain(true);
  f.step_to(f.lost_at + 5.0);
  EXPECT_FALSE(f.handler().is_tracking_lost());
  EXPECT_FALSE(f.shown("LoadingBar"));
  EXPECT_FLOAT_EQ(f.slider(), 0.3f);
  EXPECT_EQ(error_count(f.w.log), 0);
}

TEST(ARLocationTrackingHandler, WithoutTheBarsSliderLogsOnceAndStillShowsAndHidesTheBar) {
  SiteOptions o;
  o.loading_bar_slider = false;
  Site f(o);
  f.w.step();
  f.see_fountain(true);
  f.w.step();
  EXPECT_TRUE(f.shown("LoadingBar"));
  f.w.step_seconds(2.0 + frame);
  EXPECT_FALSE(f.shown("LoadingBar"));
  f.see_fountain(false);
  f.w.step();
  EXPECT_TRUE(f.shown("LoadingBar"));
  EXPECT_EQ(
      f.w.log.count(LogLevel::error, "ARLocationTrackingHandler: `loadingBarSlider` is not set."),
      1);
}

TEST(ARLocationTrackingHandler, WithoutAnOverlayALossIsLoggedAndStillRestartsTracking) {
  SiteOptions o;
  o.overlay = false;
  LostSite f(o);
  EXPECT_TRUE(f.w.log.contains(LogLevel::error,
                               "ARLocationTrackingHandler: there is no AROverlay `instance` in the "
                               "scene, so playback cannot be blocked while tracking is lost."));
  f.step_to(f.lost_at + 2.0);
  EXPECT_FALSE(f.service().is_tracking_started());
  f.step_to(f.lost_at + 4.0);
  EXPECT_TRUE(f.service().is_tracking_started());
}

TEST(ARLocationTrackingHandler, ADestroyedHandlerHearsNothingMoreAndItsRestartEnds) {
  LostSite f;
  f.see_fountain(true);
  f.object("Handler").destroy();  // freed at the end of the next frame, after the find
  f.w.step();
  f.w.step_seconds(6.0);
  EXPECT_FALSE(f.w.log.contains(LogLevel::info, "Tracking stopped successfully."));
  f.see_fountain(false);
  f.w.step();
  EXPECT_EQ(f.w.log.count(LogLevel::info, "Restarting tracking..."), 1);
}

}  // namespace
