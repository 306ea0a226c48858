// Local offsets between positions on Earth: known distances, the round trip, and the short way
// across the 180th meridian.
#include "xr/geo_position.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using xr::GeoPosition;

// Lengths of a degree on the WGS 84 ellipsoid, from its closed forms.
struct DegreeCase {
  double latitude;
  double metres_per_degree_of_latitude;
  double metres_per_degree_of_longitude;
};

TEST(GeoPosition, DegreesAreAsLongAsOnTheEllipsoid) {
  const DegreeCase cases[] = {
      {0.0, 110574.3, 111319.5},
      {45.0, 111132.9, 78847.0},
      {60.0, 111412.3, 55800.0},
  };
  for (const DegreeCase& c : cases) {
    SCOPED_TRACE(c.latitude);
    // A small step, so that the middle latitude is the case's own.
    const GeoPosition from{c.latitude - 0.0005, 10.0, 0.0};
    const GeoPosition north{c.latitude + 0.0005, 10.0, 0.0};
    const GeoPosition east{c.latitude, 10.001, 0.0};
    EXPECT_NEAR(xr::offset_between(from, north).north, c.metres_per_degree_of_latitude / 1000.0,
                0.002);
    EXPECT_NEAR(xr::offset_between({c.latitude, 10.0, 0.0}, east).east,
                c.metres_per_degree_of_longitude / 1000.0, 0.005);
  }
}

TEST(GeoPosition, MovingByAnOffsetAndMeasuringItBackAgree) {
  const GeoPosition from{47.25, 6.03, 310.0};
  const xr::LocalOffset offsets[] = {{20.0, -14.0, 1.5}, {-800.0, 1200.0, -3.0}, {0.0, 0.0, 0.0}};
  for (const xr::LocalOffset& o : offsets) {
    const xr::LocalOffset back = xr::offset_between(from, xr::moved_by(from, o));
    EXPECT_NEAR(back.east, o.east, 1e-6);
    EXPECT_NEAR(back.north, o.north, 1e-6);
    EXPECT_NEAR(back.up, o.up, 1e-9);
  }
  EXPECT_NEAR(xr::horizontal_distance({3.0, 4.0, 12.0}), 5.0, 1e-12);
}

TEST(GeoPosition, CrossesTheDateLineTheShortWay) {
  const GeoPosition west{-16.8, 179.9999, 0.0};
  const GeoPosition east{-16.8, -179.9999, 0.0};
  const xr::LocalOffset o = xr::offset_between(west, east);
  EXPECT_GT(o.east, 0.0);
  EXPECT_LT(o.east, 25.0);
  EXPECT_NEAR(xr::moved_by(west, o).longitude, -179.9999, 1e-9);
}

TEST(GeoPosition, TellsPositionsOffTheEarth) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(xr::is_valid({90.0, -180.0, -400.0}));
  EXPECT_FALSE(xr::is_valid({90.5, 0.0, 0.0}));
  EXPECT_FALSE(xr::is_valid({0.0, 181.0, 0.0}));
  EXPECT_FALSE(xr::is_valid({nan, 0.0, 0.0}));
  EXPECT_FALSE(xr::is_valid({0.0, 0.0, std::numeric_limits<double>::infinity()}));
}

}  // namespace
