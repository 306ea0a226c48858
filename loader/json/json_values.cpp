/*
 * Turns JSON values into checked numbers, vectors, rotations and text. Readers return false for a
 * value that breaks their rule: read_float, read_rotation and the last branch of read_int go
 * through read_double, and the vectors through read_floats, which calls read_float on each part.
 * The lookups by key fall back to a default instead of refusing.
 */
#include "loader/json/json_values.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace loader {

bool read_double(const Json& v, double& out) {
  if (!v.is_number()) return false;
  out = v.get<double>();
  // Go by the result, not by out: out is already written when a number that is not finite is
  // refused.
  return std::isfinite(out);
}

bool read_float(const Json& v, float& out) {
  double d = 0.0;
  if (!read_double(v, d) || std::abs(d) > float_limit) return false;
  out = static_cast<float>(d);
  return true;
}

bool read_int(const Json& v, int& out) {
  constexpr auto low = std::numeric_limits<int>::min();
  constexpr auto high = std::numeric_limits<int>::max();
  // Tested before the signed case because nlohmann counts an unsigned number as an integer too:
  // 2^64 - 1 read as int64_t would come out as -1.
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(high)) return false;
    out = static_cast<int>(u);
    return true;
  }
  if (v.is_number_integer()) {
    const auto i = v.get<std::int64_t>();
    if (i < low || i > high) return false;
    out = static_cast<int>(i);
    return true;
  }
  double d = 0.0;
  // 2.0 becomes 2 and 2.5 is refused. The range is checked before the cast, which is undefined
  // outside it.
  if (!read_double(v, d) || d != std::floor(d) || d < low || d > high) return false;
  out = static_cast<int>(d);
  return true;
}

bool read_vec2(const Json& v, engine::Vec2& out) {
  std::array<float, 2> f{};
  if (!read_floats(v, f)) return false;
  out = engine::Vec2(f[0], f[1]);
  return true;
}

bool read_vec3(const Json& v, engine::Vec3& out) {
  std::array<float, 3> f{};
  if (!read_floats(v, f)) return false;
  out = engine::Vec3(f[0], f[1], f[2]);
  return true;
}

bool read_rotation(const Json& v, engine::Quat& out) {
  if (!v.is_array() || v.size() != 4) return false;
  double q[4];
  double largest = 0.0;
  for (std::size_t i = 0; i < 4; ++i) {
    if (!read_double(v[i], q[i]) || std::abs(q[i]) > float_limit) return false;
    largest = std::max(largest, std::abs(q[i]));
  }
  if (largest == 0.0) return false;
  // Normalised as written, in double and after scaling by the largest part, so that neither
  // tiny nor huge parts underflow or overflow on the way.
  double length = 0.0;
  for (double& x : q) {
    // [0, 0, 3, 4] becomes 0, 0, 0.75, 1 with a length of 1.25, and so ends as 0, 0, 0.6, 0.8.
    x /= largest;
    length += x * x;
  }
  length = std::sqrt(length);
  // GLM's constructor takes w first; files say x, y, z, w.
  out = engine::Quat(static_cast<float>(q[3] / length), static_cast<float>(q[0] / length),
                     static_cast<float>(q[1] / length), static_cast<float>(q[2] / length));
  return true;
}

std::string text_at(const Json& object, const char* key) {
  if (!object.is_object()) return {};
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

const Json& list_at(const Json& object, const char* key) {
  // Static, so that the reference returned stays valid after the call.
  static const Json empty = Json::array();
  if (!object.is_object()) return empty;
  const auto it = object.find(key);
  return it != object.end() && it->is_array() ? *it : empty;
}

bool flag_at(const Json& object, const char* key, bool otherwise) {
  if (!object.is_object()) return otherwise;
  const auto it = object.find(key);
  return it != object.end() && it->is_boolean() ? it->get<bool>() : otherwise;
}

}  // namespace loader
