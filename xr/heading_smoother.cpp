#include "xr/heading_smoother.hpp"

#include <cmath>

#include "xr/angles.hpp"

namespace xr {

namespace {

// The share of the way to a new value that a first-order low-pass of this cut-off goes in
// `seconds`.
double blend(double cutoff_hz, double seconds) {
  const double time_constant = 1.0 / (2.0 * 3.14159265358979323846 * cutoff_hz);
  return 1.0 / (1.0 + time_constant / seconds);
}

}  // namespace

double HeadingSmoother::update(double reading_degrees, double seconds) {
  if (!std::isfinite(reading_degrees)) return value_;
  if (!has_value_) {
    has_value_ = true;
    value_ = wrap_360(reading_degrees);
    last_reading_ = value_;
    turn_rate_ = 0.0;
    return value_;
  }
  if (!std::isfinite(seconds) || seconds <= 0.0) return value_;
  // The phone's turn rate, from reading to reading, smoothed so that jitter alone hardly
  // raises the cut-off.
  const double turned = wrap_180(reading_degrees - last_reading_);
  last_reading_ = wrap_360(reading_degrees);
  turn_rate_ += blend(tuning_.turn_rate_cutoff_hz, seconds) * (turned / seconds - turn_rate_);
  const double cutoff =
      tuning_.still_cutoff_hz + tuning_.per_degree_per_second * std::abs(turn_rate_);
  value_ = wrap_360(value_ + blend(cutoff, seconds) * wrap_180(reading_degrees - value_));
  return value_;
}

void HeadingSmoother::reset() {
  has_value_ = false;
  value_ = 0.0;
  last_reading_ = 0.0;
  turn_rate_ = 0.0;
}

}  // namespace xr
