// The simulated location tracking service, as the app relies on it.
#include "xr/location_tracking_service.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/test_world.hpp"
#include "xr/scripted_sight.hpp"
#include "xr/world_sight.hpp"

namespace {

using xr::ARLocation;
using xr::LocationTrackingArgs;
using xr::LocationTrackingService;

struct Fixture {
  std::vector<std::string> heard;  // "Fountain:true (active)"
  test::TestWorld w;
  LocationTrackingService* service = nullptr;

  explicit Fixture(bool start_on_load = true) {
    w.start_with([&](engine::Scene& s) {
      auto& root = s.create_object("Tracking");
      service = &root.add<LocationTrackingService>();
      service->startOnLoad = start_on_load;
      for (const char* name : {"Fountain", "Bridge"}) {
        auto& loc = s.create_object(name, &root);
        loc.add<ARLocation>();
        loc.set_active(false);
      }
    });
    service->subscribe([this](LocationTrackingArgs args) {
      ARLocation* l = args.location.get();
      heard.push_back((l ? l->object().name() : std::string("?")) + ":" +
                      (args.tracking ? "true" : "false") +
                      (l && l->object().active_self() ? " (active)" : " (hidden)"));
    });
    w.step();  // first frame: the service starts tracking
  }
  ARLocation& location(const char* name) {
    return *w.object(std::string("Tracking/") + name).get<ARLocation>();
  }
};

TEST(LocationTrackingService, ListsEveryLocationUnderItIncludingInactiveOnesAfresh) {
  Fixture f;
  EXPECT_EQ(f.service->locations().size(), 2u);
  f.w.scene().create_object("Late", &f.w.object("Tracking")).add<ARLocation>();
  EXPECT_EQ(f.service->locations().size(), 3u);
  EXPECT_EQ(LocationTrackingService::find(f.w.scene()), f.service);
}

TEST(LocationTrackingService, StartActivatesNothingAndFindingActivatesBeforeRaisingTrue) {
  Fixture f;
  EXPECT_TRUE(f.service->is_tracking_started());
  EXPECT_FALSE(f.w.object("Tracking/Fountain").active_self());
  f.service->set_visible(f.location("Fountain"), true);
  f.w.step();
  EXPECT_EQ(f.heard, (std::vector<std::string>{"Fountain:true (active)"}));
  f.w.step(5);  // no report rate: nothing more while it stays found
  EXPECT_EQ(f.heard.size(), 1u);
}

TEST(LocationTrackingService, RepeatsReportsAtItsRateAndActivatesBeforeEach) {
  Fixture f;
  f.service->set_report_rate(f.location("Fountain"), 10.0f);
  f.service->set_visible(f.location("Fountain"), true);
  f.w.step();
  f.w.object("Tracking/Fountain").set_active(false);  // hidden by someone else
  f.w.step_seconds(1.0);
  ASSERT_EQ(f.heard.size(), 11u);
  EXPECT_EQ(f.heard.back(), "Fountain:true (active)");
}

TEST(LocationTrackingService, RaisesFalseOnlyForALocationItTracked) {
  Fixture f;
  f.service->set_visible(f.location("Bridge"), false);
  f.w.step(3);
  EXPECT_TRUE(f.heard.empty());
  f.service->set_visible(f.location("Bridge"), true);
  f.w.step();
  f.service->set_visible(f.location("Bridge"), false);
  f.w.step();
  EXPECT_EQ(f.heard, (std::vector<std::string>{"Bridge:true (active)", "Bridge:false (active)"}));
}

TEST(LocationTrackingService, StopDeactivatesPutsBackAndRaisesFalseInsideTheCall) {
  Fixture f;
  f.service->set_visible(f.location("Fountain"), true);
  f.w.step();
  auto& moved = f.w.scene().create_object("Elsewhere");
  f.w.object("Tracking/Fountain").set_parent(&moved);
  f.heard.clear();
  f.service->stop_tracking();
  EXPECT_EQ(f.heard, (std::vector<std::string>{"Fountain:false (hidden)"}));
  EXPECT_FALSE(f.service->is_tracking_started());
  ASSERT_NE(f.w.scene().find("Tracking/Fountain"), nullptr);  // back under its first parent
  f.service->stop_tracking();                                 // no anchors: nothing
  EXPECT_EQ(f.heard.size(), 1u);
}

TEST(LocationTrackingService, RefusesAStartWhileAnchorsAreHeldAndFindsAgainAfterARestart) {
  Fixture f;
  f.service->set_visible(f.location("Fountain"), true);
  f.w.step();
  f.service->start_tracking();
  EXPECT_TRUE(f.w.log.contains(engine::LogLevel::warning,
                               "Location tracking is already started; the new start is ignored."));
  EXPECT_TRUE(f.service->is_tracked(f.location("Fountain")));
  f.service->stop_tracking();
  f.service->start_tracking();
  EXPECT_FALSE(f.w.object("Tracking/Fountain").active_self());
  f.w.step();  // still in sight: found again
  EXPECT_EQ(f.heard.back(), "Fountain:true (active)");
}

TEST(LocationTrackingService, FindsNothingBeforeTrackingStarts) {
  Fixture f(/*start_on_load=*/false);
  f.service->set_visible(f.location("Fountain"), true);
  f.w.step(3);
  EXPECT_TRUE(f.heard.empty());
  f.service->start_tracking();
  f.w.step();
  EXPECT_EQ(f.heard.size(), 1u);
}

TEST(LocationTrackingService, SubscribingAndUnsubscribingDuringANotificationIsSafe) {
  Fixture f;
  std::vector<std::string> order;
  LocationTrackingService::SubscriptionId second = 0;
  LocationTrackingService::SubscriptionId first = f.service->subscribe([&](LocationTrackingArgs) {
    order.push_back("first");
    f.service->unsubscribe(first);
    f.service->unsubscribe(second);  // removed before its turn: not called
    f.service->subscribe([&](LocationTrackingArgs) { order.push_back("newcomer"); });
  });
  second = f.service->subscribe([&](LocationTrackingArgs) { order.push_back("second"); });
  f.service->set_visible(f.location("Fountain"), true);
  f.w.step();
  EXPECT_EQ(order, (std::vector<std::string>{"first"}));
  f.service->set_visible(f.location("Fountain"), false);
  f.w.step();
  EXPECT_EQ(order, (std::vector<std::string>{"first", "newcomer"}));
}

TEST(LocationTrackingService, RefusesABadReportRate) {
  Fixture f;
  f.service->set_report_rate(f.location("Fountain"), -1.0f);
  EXPECT_EQ(f.w.log.lines().size(), 1u);
}

// A host's source, as the phone's localiser would be: every location in sight, anchored 5 m
// ahead; the frames it was begun in are kept.
struct Everything : xr::SightSource {
  std::vector<std::uint64_t>* begun;
  explicit Everything(std::vector<std::uint64_t>& frames) : begun(&frames) {}
  void begin(const xr::SightFrame& frame) override { begun->push_back(frame.frame); }
  xr::Sight look(const ARLocation&, bool) override {
    return {true, 0.0f, xr::Pose{{0.0f, 0.0f, 5.0f}, engine::identity_rotation()}};
  }
};

TEST(LocationTrackingService, LooksThroughTheHostsSourceSceneAfterSceneAndItsScriptWithout) {
  Fixture f;
  std::vector<std::uint64_t> begun;
  f.w.world.service<xr::WorldSight>().use(std::make_unique<Everything>(begun));
  f.service->set_visible(f.location("Bridge"), false);  // the script: not looked at now
  f.w.step();
  EXPECT_EQ(f.heard, (std::vector<std::string>{"Fountain:true (active)", "Bridge:true (active)"}));
  EXPECT_EQ(f.w.object("Tracking/Bridge").transform().position(), engine::Vec3(0.0f, 0.0f, 5.0f));

  // The next scene's service looks through the same source.
  const int next = f.w.add_scene("Next", [](engine::Scene& s) {
    auto& root = s.create_object("Tracking");
    root.add<LocationTrackingService>();
    s.create_object("Pier", &root).add<ARLocation>();
  });
  f.w.world.load_scene(next);
  f.w.step(3);
  auto* service = LocationTrackingService::find(f.w.scene());
  ASSERT_NE(service, nullptr);
  EXPECT_TRUE(service->is_tracked(*f.w.object("Tracking/Pier").get<ARLocation>()));
  EXPECT_GE(begun.size(), 3u);

  // Without a host source, the service follows its script again: nothing is in sight.
  f.w.world.service<xr::WorldSight>().use(nullptr);
  f.w.step();
  EXPECT_FALSE(service->is_tracked(*f.w.object("Tracking/Pier").get<ARLocation>()));
}

}  // namespace

namespace {

// The scripted sight answers each location with what was set for it, in whatever order it is
// asked and set, and never hands a location's sight to another that takes its slot.
TEST(ScriptedSight, AnswersEachLocationInAnyOrderOfSettingAndAsking) {
  test::TestWorld w;
  std::vector<ARLocation*> all;
  w.start_with([&](engine::Scene& s) {
    for (int i = 0; i < 12; ++i)
      all.push_back(&s.create_object("L" + std::to_string(i)).add<ARLocation>());
  });
  xr::ScriptedSight sight;
  // Set out of order: those of a multiple of 3 in sight, of 4 with a report rate; 1, 2, 5 and
  // 10 never set.
  for (int i : {7, 0, 11, 3, 6, 9, 4, 8}) {
    sight.set_visible(*all[static_cast<std::size_t>(i)], i % 3 == 0);
    if (i % 4 == 0) sight.set_report_rate(*all[static_cast<std::size_t>(i)], 2.0f);
  }
  auto expect_answers = [&](const std::vector<int>& order, const char* what) {
    for (int i : order) {
      const xr::Sight s = sight.look(*all[static_cast<std::size_t>(i)], false);
      EXPECT_EQ(s.in_sight, i % 3 == 0) << what << ", L" << i;
      EXPECT_EQ(s.reports_per_second, i % 4 == 0 ? 2.0f : 0.0f) << what << ", L" << i;
    }
  };
  const std::vector<int> forward{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  const std::vector<int> mixed{9, 3, 11, 0, 5, 8, 1, 6};
  for (int round = 0; round < 3; ++round) {
    expect_answers(forward, "forward");
    expect_answers(mixed, "mixed");
    expect_answers({11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, "backward");
  }
  // A newcomer in a freed slot is not in sight until it is set; then it is, in its place.
  all[3]->object().destroy();
  w.step();
  engine::SceneObject& next = w.scene().create_object("Newcomer");
  ARLocation& newcomer = next.add<ARLocation>();
  EXPECT_FALSE(sight.look(newcomer, false).in_sight);
  sight.set_visible(newcomer, true);
  EXPECT_TRUE(sight.look(newcomer, false).in_sight);
  EXPECT_TRUE(sight.look(*all[0], false).in_sight);
  EXPECT_FALSE(sight.look(*all[4], false).in_sight);
}

}  // namespace
