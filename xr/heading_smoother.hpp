// Smooths compass headings for the AR view. A compass jitters by a few degrees from reading to
// reading, which would shake a sculpture 20 m away by the better part of a metre; plain
// averaging would make it lag behind every turn of the phone. So the filter's cut-off rises
// with the speed of the turn (an adaptive low-pass on the turn rate): still, the heading is
// heavily smoothed; turning, it follows closely. It works on the shortest turn between
// readings, so crossing north (359 to 1) is a turn of 2 degrees, never a spin.
#pragma once

namespace xr {

struct HeadingSmoothing {
  double still_cutoff_hz = 0.15;        // cut-off when the heading does not move
  double per_degree_per_second = 0.01;  // cut-off added per degree per second of turn
  double turn_rate_cutoff_hz = 1.0;     // smoothing of the turn rate itself
};

class HeadingSmoother {
 public:
  explicit HeadingSmoother(HeadingSmoothing tuning = {}) : tuning_(tuning) {}

  /// Takes a reading (degrees clockwise from north) `seconds` after the previous one; returns
  /// the smoothed heading in [0, 360). The first reading is taken as it is. A reading or a
  /// time step that is not finite, or a step that is not above 0, leaves the value as it was.
  double update(double reading_degrees, double seconds);

  bool has_value() const { return has_value_; }
  /// The smoothed heading in [0, 360); 0 before the first reading.
  double value() const { return value_; }
  void reset();

 private:
  HeadingSmoothing tuning_;
  bool has_value_ = false;
  double value_ = 0.0;
  double last_reading_ = 0.0;
  double turn_rate_ = 0.0;  // smoothed, degrees per second
};

}  // namespace xr
