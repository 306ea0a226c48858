// The geographic localiser behind the tracking service, as a phone would drive it: position
// fixes about once a second, compass headings every frame, both with jitter.
#include "xr/geographic_sight.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/camera/camera.hpp"
#include "tests/support/jitter.hpp"
#include "tests/support/test_world.hpp"
#include "xr/angles.hpp"
#include "xr/location_tracking_service.hpp"
#include "xr/world_sight.hpp"

namespace {

using engine::Vec3;
using xr::ARLocation;
using xr::GeoPosition;
using xr::LocalOffset;

// The statue's place: a square of a fictional town.
constexpr GeoPosition statue_place{47.25, 6.03, 310.0};

// Uniform jitter in [-amplitude, amplitude] from a seeded generator, the same on every build.
using test_support::Jitter;

// A scene with an AR camera at eye height, an AR session at the origin, one AR location (the
// statue) and a sculpture 1.5 m to the side of the location's origin.
struct Phone {
  test::TestWorld w;
  xr::GeographicSight* sight = nullptr;
  xr::LocationTrackingService* service = nullptr;
  std::vector<bool> heard;

  explicit Phone(float radius = 25.0f, float required_accuracy = 20.0f, float heading = 0.0f,
                 GeoPosition place = statue_place) {
    auto owned = std::make_unique<xr::GeographicSight>();
    sight = owned.get();
    w.world.service<xr::WorldSight>().use(std::move(owned));
    w.start_with([&](engine::Scene& s) {
      auto& camera = s.create_object("ARCamera");
      camera.add<engine::Camera>();
      camera.transform().set_local_position({0.0f, 1.6f, 0.0f});
      auto& session = s.create_object("ARSession");
      service = &session.add<xr::LocationTrackingService>();
      auto& statue = s.create_object("Statue", &session);
      ARLocation& l = statue.add<ARLocation>();
      l.latitude = static_cast<float>(place.latitude);
      l.longitude = static_cast<float>(place.longitude);
      l.altitude = static_cast<float>(place.altitude);
      l.heading = heading;
      l.radius = radius;
      l.requiredAccuracy = required_accuracy;
      statue.set_active(false);
      s.create_object("Sculpture", &statue).transform().set_local_position({1.5f, 0.0f, 0.0f});
    });
    service->subscribe([this](xr::LocationTrackingArgs a) { heard.push_back(a.tracking); });
  }

  ARLocation& statue() { return *w.object("ARSession/Statue").get<ARLocation>(); }
  bool tracked() { return service->is_tracked(statue()); }
  Vec3 sculpture() { return w.object("ARSession/Statue/Sculpture").transform().position(); }
  Vec3 statue_origin() { return w.object("ARSession/Statue").transform().position(); }

  // A fix at `offset` metres from the statue's place.
  void fix(LocalOffset offset, double accuracy, bool with_altitude = false,
           double altitude_accuracy = -1.0) {
    xr::PositionFix f;
    f.position = xr::moved_by(statue_place, offset);
    f.accuracy = accuracy;
    f.has_altitude = with_altitude;
    f.altitude_accuracy = altitude_accuracy;
    ASSERT_TRUE(sight->on_position(f));
  }
};

// The phone stands still 20 m south-west of the statue and looks at it; fixes come once a
// second and headings every frame, each with jitter. Once found, the sculpture must stay
// within the bound of where it first stood, for a minute. Taken raw, the readings would throw
// it about by twice (20 m x the heading jitter + 1.4 x the position jitter): 10 m, 15 m and
// 6 m in the jittery cases.
struct JitterCase {
  const char* name;
  double position_jitter;  // metres, in each of east and north
  double heading_jitter;   // degrees
  double accuracy;         // metres, as the fixes report it
  double bound;            // metres the sculpture may move
};

class GeographicSightJitter : public testing::TestWithParam<JitterCase> {};

TEST_P(GeographicSightJitter, HoldsTheSculptureStill) {
  const JitterCase& c = GetParam();
  Phone p;
  Jitter jitter(7);
  const LocalOffset spot{-14.0, -14.0, 0.0};  // looking north-east at the statue: 45 degrees
  Vec3 first{0.0f};
  double moved = 0.0;
  bool found = false;
  for (int frame = 0; frame < 60 * 60; ++frame) {
    if (frame % 60 == 0)
      p.fix({spot.east + jitter(c.position_jitter), spot.north + jitter(c.position_jitter), 0.0},
            c.accuracy);
    p.sight->on_heading(45.0 + jitter(c.heading_jitter));
    p.w.step();
    if (!p.tracked()) continue;
    if (!found) first = p.sculpture();
    found = true;
    moved = std::max(moved, static_cast<double>(glm::length(p.sculpture() - first)));
  }
  ASSERT_TRUE(found);
  EXPECT_EQ(p.heard, std::vector<bool>{true}) << "found once and never lost";
  EXPECT_LT(moved, c.bound) << c.name;
  RecordProperty("moved_cm", static_cast<int>(moved * 100.0));
}

INSTANTIATE_TEST_SUITE_P(Readings, GeographicSightJitter,
                         testing::Values(JitterCase{"Steady", 0.0, 0.0, 5.0, 0.001},
                                         JitterCase{"ThreeMetresThreeDegrees", 3.0, 3.0, 8.0, 0.4},
                                         JitterCase{"FiveMetresTwoDegrees", 5.0, 2.0, 12.0, 0.4},
                                         JitterCase{"OneMetreFiveDegrees", 1.0, 5.0, 5.0, 0.8}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Steady readings at a spot, long enough for the position and heading to settle.
void stand(Phone& p, LocalOffset spot, double heading, double accuracy, double seconds,
           bool with_altitude = false, double altitude_accuracy = -1.0) {
  const int frames = static_cast<int>(seconds * 60.0);
  for (int frame = 0; frame < frames; ++frame) {
    if (frame % 60 == 0) p.fix(spot, accuracy, with_altitude, altitude_accuracy);
    p.sight->on_heading(heading);
    p.w.step();
  }
}

// However long the phone waits on the spot, a fix coarser than the location requires finds
// nothing; one just fine enough does.
TEST(GeographicSight, FindsOnlyWithFixesAsAccurateAsTheLocationRequires) {
  struct Case {
    double accuracy;
    bool found;
  };
  const Case cases[] = {{20.5, false}, {40.0, false}, {1000.0, false}, {20.0, true}, {3.0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.accuracy);
    Phone p(25.0f, 20.0f);
    stand(p, {0.0, -10.0, 0.0}, 0.0, c.accuracy, 30.0);
    EXPECT_EQ(p.tracked(), c.found);
    EXPECT_EQ(p.heard, c.found ? std::vector<bool>{true} : std::vector<bool>{});
  }
}

// Found only after both readings have settled for two seconds, and never without a compass.
TEST(GeographicSight, WaitsForSettledReadingsAndACompass) {
  Phone p;
  for (int frame = 0; frame < 60 * 10; ++frame) {
    if (frame % 60 == 0) p.fix({0.0, -10.0, 0.0}, 5.0);
    p.w.step();
  }
  EXPECT_FALSE(p.tracked());
  stand(p, {0.0, -10.0, 0.0}, 0.0, 5.0, 1.9);
  EXPECT_FALSE(p.tracked());
  stand(p, {0.0, -10.0, 0.0}, 0.0, 5.0, 0.2);
  EXPECT_TRUE(p.tracked());
  // Once found, a compass that stops keeps the location where it was.
  const Vec3 before = p.statue_origin();
  p.sight->on_heading_lost();
  p.w.step(120);
  EXPECT_TRUE(p.tracked());
  EXPECT_LT(glm::length(p.statue_origin() - before), 1e-4f);
}

// Where a found location stands: the offset from the phone, turned so that the compass
// heading lies along the camera's line of sight, on the ground under the camera unless the
// fix's height is accurate enough.
struct PlaceCase {
  const char* name;
  LocalOffset phone;  // from the statue's place
  double compass;     // the phone's heading
  float statue_heading;
  float camera_yaw;  // the AR camera's own turn in the scene
  bool heights;      // fixes with an accurate altitude, 1.6 m above the statue's ground + 2 m
  Vec3 origin;       // where the statue's origin must stand
  Vec3 forward;      // where its forward axis must point
};

class GeographicSightPlaces : public testing::TestWithParam<PlaceCase> {};

TEST_P(GeographicSightPlaces, AnchorsFromTheOffsetAndTheCompass) {
  const PlaceCase& c = GetParam();
  Phone p(25.0f, 20.0f, c.statue_heading);
  p.w.object("ARCamera")
      .transform()
      .set_local_rotation(glm::angleAxis(glm::radians(c.camera_yaw), engine::world_up));
  LocalOffset at = c.phone;
  if (c.heights) at.up = 2.0 + 1.6;
  stand(p, at, c.compass, 5.0, 30.0, c.heights, 3.0);
  ASSERT_TRUE(p.tracked());
  const Vec3 ground(0.0f);  // under the camera at the origin
  EXPECT_LT(glm::length(p.statue_origin() - (ground + c.origin)), 0.02f)
      << p.statue_origin().x << ", " << p.statue_origin().y << ", " << p.statue_origin().z;
  const Vec3 forward = p.w.object("ARSession/Statue").transform().forward();
  EXPECT_LT(glm::length(forward - c.forward), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Places, GeographicSightPlaces,
    testing::Values(
        PlaceCase{"NorthAhead", {0.0, -20.0, 0.0}, 0.0, 0.0f, 0.0f, false, {0, 0, 20}, {0, 0, 1}},
        PlaceCase{"NorthOnTheLeftLookingEast",
                  {0.0, -20.0, 0.0},
                  90.0,
                  0.0f,
                  0.0f,
                  false,
                  {-20, 0, 0},
                  {-1, 0, 0}},
        PlaceCase{"EastAheadLookingEast",
                  {-20.0, 0.0, 0.0},
                  90.0,
                  0.0f,
                  0.0f,
                  false,
                  {0, 0, 20},
                  {-1, 0, 0}},
        PlaceCase{
            "FacingThePhone", {0.0, -20.0, 0.0}, 0.0, 180.0f, 0.0f, false, {0, 0, 20}, {0, 0, -1}},
        PlaceCase{"BehindAcrossNorth",
                  {0.0, 15.0, 0.0},
                  359.0,
                  0.0f,
                  0.0f,
                  false,
                  {-15.0f * std::sin(glm::radians(1.0f)), 0, -15.0f * std::cos(glm::radians(1.0f))},
                  {std::sin(glm::radians(1.0f)), 0, std::cos(glm::radians(1.0f))}},
        PlaceCase{"CameraTurnedInTheScene",
                  {0.0, -20.0, 0.0},
                  0.0,
                  0.0f,
                  90.0f,
                  false,
                  {20, 0, 0},
                  {1, 0, 0}},
        PlaceCase{"RaisedWithAccurateHeights",
                  {0.0, -20.0, 0.0},
                  0.0,
                  0.0f,
                  0.0f,
                  true,
                  {0, -2, 20},
                  {0, 0, 1}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A phone that first reads a fix two kilometres off (a coarse first fix, or a test's override)
// and then where it stands is there once two later fixes agree: its position starts afresh
// from the fine fix and settles for the settling time, instead of gliding in for the best part
// of a quarter-minute. A step within the fixes' accuracy is still smoothed.
TEST(GeographicSight, AJumpConfirmedByLaterFixesStartsThePositionAfresh) {
  Phone p;
  stand(p, {0.0, -2000.0, 0.0}, 0.0, 5.0, 10.0);
  EXPECT_FALSE(p.tracked());
  stand(p, {0.0, -10.0, 0.0}, 0.0, 5.0, 1.5);  // fixes at 10 s and 11 s: not yet agreed
  EXPECT_NEAR(xr::offset_between(statue_place, p.sight->position()).north, -2000.0, 0.01);
  stand(p, {0.0, -10.0, 0.0}, 0.0, 5.0, 1.0);  // the third starts it afresh
  EXPECT_NEAR(xr::offset_between(statue_place, p.sight->position()).north, -10.0, 0.01);
  stand(p, {0.0, -10.0, 0.0}, 0.0, 5.0, 0.9);
  EXPECT_FALSE(p.tracked()) << "the new average settles first";
  stand(p, {0.0, -10.0, 0.0}, 0.0, 5.0, 0.2);
  EXPECT_TRUE(p.tracked());

  stand(p, {0.0, -22.0, 0.0}, 0.0, 5.0, 0.5);  // 12 m: no jump, half a second of gliding
  const double glided = xr::offset_between(statue_place, p.sight->position()).north;
  EXPECT_LT(glided, -11.0);
  EXPECT_GT(glided, -20.0);
  EXPECT_TRUE(p.tracked());
}

// A browser that reports a position only when it changes gives one fix at the new place and
// then nothing: with nothing to gainsay it for 2.5 s, the jump is taken.
TEST(GeographicSight, AJumpNothingGainsaysIsTakenAfterAWhile) {
  Phone p;
  stand(p, {0.0, -2000.0, 0.0}, 0.0, 5.0, 10.0);
  p.fix({0.0, -10.0, 0.0}, 5.0);
  for (int frame = 0; frame < 60 * 6; ++frame) {
    p.sight->on_heading(0.0);
    p.w.step();
    const double north = xr::offset_between(statue_place, p.sight->position()).north;
    if (frame < 140) {
      ASSERT_NEAR(north, -2000.0, 0.01) << frame;
    }
    if (frame == 160) {
      EXPECT_NEAR(north, -10.0, 0.01);
    }
  }
  EXPECT_TRUE(p.tracked());
}

// Stray fixes while the statue is tracked, each claiming a small accuracy: none restarts the
// average, moves the sculpture or loses the location, unless enough of them agree (then the
// phone did move, and the average starts afresh where they say).
TEST(GeographicSight, StrayFixesNeitherMoveNorLoseTheLocation) {
  struct Stray {
    const char* name;
    std::vector<LocalOffset> fixes;  // one a second, after which the phone reads its spot again
    double accuracy;
    bool restarts;
  };
  const LocalOffset spot{0.0, -10.0, 0.0};
  const Stray cases[] = {
      {"OneFiftyMetresOff", {{50.0, -10.0, 0.0}}, 3.0, false},
      {"OneFarAway", {{0.0, -3000.0, 0.0}}, 1.0, false},
      {"OneFifteenMetresOff", {{15.0, -10.0, 0.0}}, 3.0, false},
      {"OneTwentyMetresOffClaimingAMetre", {{0.0, 10.0, 0.0}}, 1.0, false},
      {"TwoAgreeing", {{50.0, -10.0, 0.0}, {51.0, -10.0, 0.0}}, 3.0, false},
      {"ThreeDisagreeing",
       {{50.0, -10.0, 0.0}, {-50.0, -10.0, 0.0}, {50.0, -10.0, 0.0}},
       3.0,
       false},
      {"ThreeAgreeing", {{50.0, -10.0, 0.0}, {51.0, -10.0, 0.0}, {50.0, -9.0, 0.0}}, 3.0, true},
  };
  for (const Stray& c : cases) {
    SCOPED_TRACE(c.name);
    Phone p;
    stand(p, spot, 0.0, 3.0, 10.0);
    ASSERT_TRUE(p.tracked());
    const Vec3 before = p.sculpture();
    double moved = 0.0;
    for (const LocalOffset& f : c.fixes) {
      p.fix(f, c.accuracy);
      for (int frame = 0; frame < 60; ++frame) {
        p.sight->on_heading(0.0);
        p.w.step();
        moved = std::max(moved, static_cast<double>(glm::length(p.sculpture() - before)));
      }
    }
    if (c.restarts) {
      EXPECT_NEAR(xr::offset_between(statue_place, p.sight->position()).east, 50.0, 0.01);
      continue;
    }
    stand(p, spot, 0.0, 3.0, 5.0);
    EXPECT_EQ(p.heard, std::vector<bool>{true}) << "never lost";
    EXPECT_LT(moved, 1e-4) << "the sculpture held still";
    const LocalOffset at = xr::offset_between(statue_place, p.sight->position());
    EXPECT_NEAR(at.north, -10.0, 1e-3);
    EXPECT_NEAR(at.east, 0.0, 1e-3);
  }
}

// Nearer than a jump, fixes that agree on a new place are averaged in once confirmed, without
// starting the view afresh: a correction of 15 m at once, and a visitor running at 3 m/s whose
// browser claims 1 m, are followed.
TEST(GeographicSight, OutlyingFixesThatAgreeAreAveragedInOnceConfirmed) {
  Phone p;
  stand(p, {0.0, -10.0, 0.0}, 0.0, 3.0, 10.0);
  ASSERT_TRUE(p.tracked());
  const GeoPosition origin = p.sight->view_origin();
  const auto east = [&] { return xr::offset_between(statue_place, p.sight->position()).east; };
  stand(p, {15.0, -10.0, 0.0}, 0.0, 3.0, 1.5);  // at 10 s and 11 s: held aside
  EXPECT_NEAR(east(), 0.0, 1e-3);
  stand(p, {15.0, -10.0, 0.0}, 0.0, 3.0, 12.0);
  EXPECT_NEAR(east(), 15.0, 0.5);
  EXPECT_EQ(p.sight->view_origin().longitude, origin.longitude) << "not started afresh";
  EXPECT_TRUE(p.tracked());

  for (int second = 1; second <= 8; ++second)
    stand(p, {15.0 + 3.0 * second, -10.0, 0.0}, 0.0, 1.0, 1.0);
  EXPECT_GT(east(), 15.0 + 3.0 * 8 - 12.0) << "within the lag of a 3 s average";
  EXPECT_EQ(p.sight->view_origin().longitude, origin.longitude) << "not started afresh";
}

// A coarse fix among fine ones counts for less: after a second of a fix 10 m off (within its
// stated 40 m), the average has moved a fraction of what a fix as fine as the rest moves it.
TEST(GeographicSight, WeighsFixesByTheirAccuracy) {
  const auto moved_by = [](double accuracy) {
    Phone p;
    stand(p, {0.0, -10.0, 0.0}, 0.0, 4.0, 10.0);
    stand(p, {0.0, -20.0, 0.0}, 0.0, accuracy, 1.0);
    return -10.0 - xr::offset_between(statue_place, p.sight->position()).north;
  };
  const double fine = moved_by(4.0);
  const double coarse = moved_by(40.0);
  EXPECT_GT(fine, 2.0);
  EXPECT_GT(coarse, 0.0);
  EXPECT_LT(coarse, fine / 5.0);
}

// Heights: a sculpture stands on the ground the phone stands on unless the location has an
// altitude and the fixes' heights are accurate; and then never more than 3 m above or below,
// whatever the GPS height says (a height above sea level against a location at 0 would float
// it 49 m).
TEST(GeographicSight, GPSHeightsNeverFloatTheSculpture) {
  struct HeightCase {
    const char* name;
    double location_altitude;
    double phone_altitude;  // of the fixes, the camera 1.6 m above the phone's ground
    double altitude_accuracy;
    float height;  // of the statue's origin in the view, the phone's ground at 0
  };
  const HeightCase cases[] = {
      {"AboveSeaLevelAgainstNoAltitude", 0.0, 49.0 + 1.6, 3.0, 0.0f},
      {"AStepDown", 310.0, 311.0 + 1.6, 3.0, -1.0f},
      {"FarAboveClamped", 310.0, 330.0 + 1.6, 3.0, -3.0f},
      {"FarBelowClamped", 310.0, 290.0 + 1.6, 3.0, 3.0f},
      {"HeightTooCoarse", 310.0, 330.0 + 1.6, 30.0, 0.0f},
      {"HeightUnknown", 310.0, 330.0 + 1.6, -1.0, 0.0f},
  };
  for (const HeightCase& c : cases) {
    SCOPED_TRACE(c.name);
    GeoPosition place = statue_place;
    place.altitude = c.location_altitude;
    Phone p(25.0f, 20.0f, 0.0f, place);
    for (int frame = 0; frame < 60 * 10; ++frame) {
      if (frame % 60 == 0) {
        xr::PositionFix f;
        f.position = xr::moved_by(place, {0.0, -10.0, 0.0});
        f.position.altitude = c.phone_altitude;
        f.accuracy = 5.0;
        f.has_altitude = true;
        f.altitude_accuracy = c.altitude_accuracy;
        ASSERT_TRUE(p.sight->on_position(f));
      }
      p.sight->on_heading(0.0);
      p.w.step();
    }
    ASSERT_TRUE(p.tracked());
    EXPECT_NEAR(p.statue_origin().y, c.height, 0.01f);
  }
}

// Lost past the radius plus the margin (5 m), not before.
TEST(GeographicSight, IsLostPastTheRadiusByAMargin) {
  struct Case {
    double distance;
    bool tracked;
  };
  for (const Case& c : {Case{24.0, true}, Case{29.0, true}, Case{31.0, false}}) {
    SCOPED_TRACE(c.distance);
    Phone p(25.0f, 20.0f);
    stand(p, {0.0, -10.0, 0.0}, 0.0, 5.0, 5.0);
    ASSERT_TRUE(p.tracked());
    stand(p, {0.0, -c.distance, 0.0}, 0.0, 5.0, 30.0);
    EXPECT_EQ(p.tracked(), c.tracked);
  }
}

// Coarse fixes lose a tracked location only once they have lasted five seconds.
TEST(GeographicSight, IsLostWhenTheAccuracyStaysPoorForAWhile) {
  Phone p(25.0f, 20.0f);
  stand(p, {0.0, -10.0, 0.0}, 0.0, 5.0, 5.0);
  ASSERT_TRUE(p.tracked());
  p.fix({0.0, -10.0, 0.0}, 35.0);
  p.w.step_seconds(4.9);
  EXPECT_TRUE(p.tracked());
  p.fix({0.0, -10.0, 0.0}, 5.0);  // one fine fix starts the count again
  p.w.step();
  p.fix({0.0, -10.0, 0.0}, 35.0);
  p.w.step_seconds(4.9);
  EXPECT_TRUE(p.tracked());
  p.w.step_seconds(0.2);
  EXPECT_FALSE(p.tracked());
  EXPECT_EQ(p.heard, (std::vector<bool>{true, false}));
}

// A restart drops the anchor: the location goes back to its authored pose, and is found again
// at once, its readings having settled already.
TEST(GeographicSight, StoppingPutsTheLocationBackWhereItWasAuthored) {
  Phone p;
  p.w.object("ARSession/Statue").transform().set_local_position({3.0f, 0.0f, 4.0f});
  stand(p, {0.0, -20.0, 0.0}, 0.0, 5.0, 5.0);
  ASSERT_TRUE(p.tracked());
  EXPECT_LT(glm::length(p.statue_origin() - Vec3(0, 0, 20)), 0.02f);
  p.service->stop_tracking();
  EXPECT_EQ(p.w.object("ARSession/Statue").transform().local_position(), Vec3(3.0f, 0.0f, 4.0f));
  p.service->start_tracking();
  stand(p, {0.0, -20.0, 0.0}, 0.0, 5.0, 2.0 / 60.0);
  EXPECT_TRUE(p.tracked());
  EXPECT_LT(glm::length(p.statue_origin() - Vec3(0, 0, 20)), 0.02f);
}

TEST(GeographicSight, IgnoresReadingsOffTheEarthAndLogsALocationOffItOnce) {
  Phone p(25.0f, 20.0f, 0.0f, GeoPosition{95.0, 6.03, 0.0});
  xr::PositionFix bad;
  bad.position = {47.0, 200.0, 0.0};
  EXPECT_FALSE(p.sight->on_position(bad));
  bad.position = statue_place;
  bad.accuracy = -1.0;
  EXPECT_FALSE(p.sight->on_position(bad));
  EXPECT_FALSE(p.sight->on_heading(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_FALSE(p.sight->has_position());
  stand(p, {0.0, 0.0, 0.0}, 0.0, 5.0, 5.0);
  EXPECT_FALSE(p.tracked());
  int errors = 0;
  for (const auto& line : p.w.log.lines())
    if (line.level == engine::LogLevel::error &&
        line.text.find("ARSession/Statue\" has latitude 95") != std::string::npos)
      ++errors;
  EXPECT_EQ(errors, 1);
}

}  // namespace
