// Positions on Earth and the local offsets between them, for the geographic localiser.
//
// An offset is east, north and up in metres, on the WGS 84 ellipsoid's plane at the middle of
// the two positions: within a few kilometres, as far as a visitor can see a sculpture from, it
// is off by well under a centimetre per hundred metres.
#pragma once

namespace xr {

struct GeoPosition {
  double latitude = 0.0;   // degrees north, -90..90
  double longitude = 0.0;  // degrees east, -180..180
  double altitude = 0.0;   // metres above the WGS 84 ellipsoid
};

struct LocalOffset {
  double east = 0.0;
  double north = 0.0;
  double up = 0.0;
};

/// True when every field is finite and the angles are within their ranges.
bool is_valid(const GeoPosition& p);

/// The offset from `from` to `to`; across the 180th meridian the short way.
LocalOffset offset_between(const GeoPosition& from, const GeoPosition& to);

/// `from` moved by `offset`: the inverse of offset_between near `from`.
GeoPosition moved_by(const GeoPosition& from, const LocalOffset& offset);

/// The length of the offset's east and north parts.
double horizontal_distance(const LocalOffset& offset);

}  // namespace xr
