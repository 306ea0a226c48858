// Smooths compass headings for the AR view. A compass jitters by a few degrees from reading to
// reading, which would shake a sculpture 20 m away by the better part of a metre; plain
// averaging would make it lag behind every turn of the phone. So the filter is a low-pass
// whose cut-off rises with how far the smoothed heading has fallen behind the readings (that
// distance, itself briefly smoothed, hardly moves with jitter but grows at once in a turn):
// still, the heading is heavily smoothed; turning, it follows a few degrees behind. It works
// on the shortest turn between readings, so crossing north (359 to 1) is a turn of 2 degrees,
// never a spin. Until it has had readings for as long as its time constant, it averages all
// of them, so that its first value is not simply the first reading's jitter.
#pragma once

namespace xr {

struct HeadingSmoothing {
  double still_cutoff_hz = 0.15;       // cut-off while the readings stay around the value
  double behind_cutoff_hz = 2.0;       // smoothing of how far behind the readings it is
  double dead_band_degrees = 1.5;      // that far behind counts as still
  double hz_per_degree_behind = 0.25;  // cut-off added per degree behind beyond it
};

class HeadingSmoother {
 public:
  explicit HeadingSmoother(HeadingSmoothing tuning = {}) : tuning_(tuning) {}

  /// Takes a reading (degrees clockwise from north) `seconds` after the previous one; returns
  /// the smoothed heading in [0, 360). The first reading is taken as it is. A reading or a
  /// time step that is not finite, or a step that is not above 0, leaves the value as it was.
  double update(double reading_degrees, double seconds);

  bool has_value() const { return has_value_; }
  /// Seconds of readings taken since the first.
  double age() const { return age_; }
  /// The smoothed heading in [0, 360); 0 before the first reading.
  double value() const { return value_; }
  void reset();

 private:
  HeadingSmoothing tuning_;
  bool has_value_ = false;
  double value_ = 0.0;
  double behind_ = 0.0;  // smoothed, signed degrees from the value to the readings
  double age_ = 0.0;
};

}  // namespace xr
