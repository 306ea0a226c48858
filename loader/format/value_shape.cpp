/*
 * Looks up the parts of shapes, stores them, and words and narrows number ranges. Shapes point at
 * each other, so storage must not move them. The ranges produced here are what both the check and
 * the schema use.
 */
#include "loader/format/value_shape.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace loader {

const Field* Shape::field(std::string_view key) const {
  for (const Field& f : fields)
    if (f.name == key) return &f;
  return nullptr;
}

const Shape* Shape::variant(std::string_view tag_value) const {
  for (const Field& v : variants)
    if (v.name == tag_value) return v.shape;
  return nullptr;
}

Shape& Shapes::add(Shape shape) {
  // A deque leaves existing elements in place when it grows at the end; a vector could move them
  // and break the pointers between shapes.
  return shapes_.emplace_back(std::move(shape));
}

std::string range_text(const engine::Range& r) {
  const bool low = std::isfinite(r.low);
  const bool high = std::isfinite(r.high);
  // Each end has its own wording: 0 to 1 with the upper end open reads "from 0 and below 1".
  if (low && high) {
    return fmt::format("{} {} {} {}", r.low_open ? "above" : "from", r.low,
                       r.high_open ? "and below" : "to", r.high);
  }
  if (low) return r.low_open ? fmt::format("above {}", r.low) : fmt::format("{} or more", r.low);
  if (high)
    return r.high_open ? fmt::format("below {}", r.high) : fmt::format("{} or less", r.high);
  return "";
}

namespace {

engine::Range narrowed(engine::Range r, double limit) {
  // A replaced bound becomes closed, as the limit itself is allowed; a bound already inside keeps
  // its openness.
  if (r.low < -limit) r = {-limit, r.high, false, r.high_open};
  if (r.high > limit) r = {r.low, limit, r.low_open, false};
  return r;
}

}  // namespace

engine::Range float_range(const engine::Range& range) {
  return narrowed(range, float_limit);
}

engine::Range int_range(const engine::Range& range) {
  engine::Range r = range;
  constexpr double low = std::numeric_limits<int>::min();
  constexpr double high = std::numeric_limits<int>::max();
  if (r.low < low) r = {low, r.high, false, r.high_open};
  if (r.high > high) r = {r.low, high, r.low_open, false};
  return r;
}

}  // namespace loader
