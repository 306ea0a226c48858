// Reading numbers, vectors and rotations out of JSON values, one rule each, for everything that
// reads authored values: the scene file loader, its format checks and the simulator's calls.
//
// - A float is a JSON number of at most float_limit in size: larger ones would become
//   infinities. JSON itself holds no NaN or infinity.
// - An int is a whole JSON number (2 and 2.0 alike) within the range of a 32-bit int.
// - A vector is a list of exactly its count of floats.
// - A rotation is a quaternion written [x, y, z, w]: four floats, not all zero, normalised as
//   read.
#pragma once

#include <array>
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "loader/json/json_arena.hpp"

namespace loader {

/// Values in authored order, as the files write them; their memory comes from the loader's
/// arena while it parses (loader/json/json_arena.hpp).
using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool,
                                  std::int64_t, std::uint64_t, double, JsonAllocator>;

/// The largest float, as a double: the bound of every float a file gives.
inline constexpr double float_limit = FLT_MAX;

/// Any JSON number, as written.
bool read_double(const Json& v, double& out);
/// A number within +-float_limit.
bool read_float(const Json& v, float& out);
/// A whole number within the range of int.
bool read_int(const Json& v, int& out);
/// A list of exactly N floats.
template <std::size_t N>
bool read_floats(const Json& v, std::array<float, N>& out) {
  if (!v.is_array() || v.size() != N) return false;
  for (std::size_t i = 0; i < N; ++i)
    if (!read_float(v[i], out[i])) return false;
  return true;
}
bool read_vec2(const Json& v, engine::Vec2& out);
bool read_vec3(const Json& v, engine::Vec3& out);
/// [x, y, z, w], not all zero; `out` is the normalised rotation.
bool read_rotation(const Json& v, engine::Quat& out);

/// The text under `key` of an object, or "" when there is none. Builders read checked documents
/// with these, so that even a value of an unexpected type cannot throw.
std::string text_at(const Json& object, const char* key);
/// The list under `key` of an object, or an empty list.
const Json& list_at(const Json& object, const char* key);
/// The flag under `key` of an object, or `otherwise`.
bool flag_at(const Json& object, const char* key, bool otherwise);

}  // namespace loader
