// Guidance to a location: the distance and the compass point from the visitor's position, and
// the camera line once within the location's radius.
#include "xr/site_guidance.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const xr::GeoPosition quay{47.09124, -2.44168, 0.0};
constexpr double metres_per_degree = 111195.0;

struct Case {
  double north;  // metres from the quay to the visitor
  double east;
  const char* line;
};

class SiteGuidance : public ::testing::TestWithParam<Case> {};

TEST_P(SiteGuidance, SaysHowFarAndWhichWay) {
  const Case c = GetParam();
  const double lat = quay.latitude + c.north / metres_per_degree;
  // A degree of longitude shrinks with the cosine of the latitude, about 0.68 here; without it the
  // east offsets would come out about a third too short.
  const double lon =
      quay.longitude + c.east / (metres_per_degree * std::cos(quay.latitude * 3.14159265 / 180.0));
  // The radius is 25 m, so the visitor 30 m away still gets a direction and the one 20 m away gets
  // the camera line.
  EXPECT_EQ(xr::site_guidance({lat, lon, 0.0}, quay, "Quay", 25.0), c.line);
}

// Offsets run from the quay to the visitor, so the expected direction is the opposite one: 300 m
// north and 300 m east is 424 m away, told as 420 m south-west.
INSTANTIATE_TEST_SUITE_P(Cases, SiteGuidance,
                         ::testing::Values(Case{-1500.0, -1500.0, "The quay is 2.1 km north-east"},
                                           Case{-2000.0, 0.0, "The quay is 2.0 km north"},
                                           Case{0.0, 340.0, "The quay is 340 m west"},
                                           Case{300.0, 300.0, "The quay is 420 m south-west"},
                                           Case{30.0, 0.0, "The quay is 30 m south"},
                                           Case{-20.0, 0.0, "Point the camera at the quay"},
                                           Case{0.0, 0.0, "Point the camera at the quay"}));

TEST(CompassPoint, EightPointsEachSpanningFortyFiveDegrees) {
  EXPECT_EQ(xr::compass_point(0.0), "north");
  // Each span is centred on its point, so north ends at 22.5 degrees.
  EXPECT_EQ(xr::compass_point(22.4), "north");
  EXPECT_EQ(xr::compass_point(22.6), "north-east");
  EXPECT_EQ(xr::compass_point(-90.0), "west");
  EXPECT_EQ(xr::compass_point(337.6), "north");
  EXPECT_EQ(xr::compass_point(180.0), "south");
  // Whole turns drop out: 855 - 720 = 135.
  EXPECT_EQ(xr::compass_point(720.0 + 135.0), "south-east");
}

}  // namespace
