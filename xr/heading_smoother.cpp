#include "xr/heading_smoother.hpp"

#include <algorithm>
#include <cmath>

#include "xr/angles.hpp"

namespace xr {

namespace {

// The share of the way to a new value that a first-order low-pass of this cut-off goes in
// `seconds`; a time constant no longer than `age` makes it the mean of all readings so far.
double blend(double cutoff_hz, double seconds, double age) {
  const double time_constant = std::min(1.0 / (2.0 * 3.14159265358979323846 * cutoff_hz), age);
  return 1.0 / (1.0 + time_constant / seconds);
}

}  // namespace

double HeadingSmoother::update(double reading_degrees, double seconds) {
  if (!std::isfinite(reading_degrees)) return value_;
  if (!has_value_) {
    has_value_ = true;
    value_ = wrap_360(reading_degrees);
    behind_ = 0.0;
    age_ = 0.0;
    return value_;
  }
  if (!std::isfinite(seconds) || seconds <= 0.0) return value_;
  age_ += seconds;
  const double gap = wrap_180(reading_degrees - value_);
  behind_ += blend(tuning_.behind_cutoff_hz, seconds, age_) * (gap - behind_);
  const double cutoff =
      tuning_.still_cutoff_hz +
      tuning_.hz_per_degree_behind * std::max(0.0, std::abs(behind_) - tuning_.dead_band_degrees);
  value_ = wrap_360(value_ + blend(cutoff, seconds, age_) * gap);
  return value_;
}

void HeadingSmoother::reset() {
  has_value_ = false;
  value_ = 0.0;
  behind_ = 0.0;
  age_ = 0.0;
}

}  // namespace xr
