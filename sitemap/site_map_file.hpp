// The site map file: little-endian, versioned, sized exactly by its header's counts and closed
// by a checksum. The reader checks every count against the bytes left before it reads or
// allocates, so a truncated, corrupt or hostile file is refused with where it went wrong.
//
//   header     8-byte magic "PLSITMAP", u32 version, u32 flags (0), u32 cameras, u32 points
//   metadata   f64 latitude, longitude, altitude, heading, scale;
//              f32 mean, median, p90 error; u32 observations, u32 photo width
//   cameras[i] f32 centre[3], f32 rotation[9] (camera-to-world, rows)
//   points[i]  f32 position[3], u16 views, u8 descriptor[128]
//   checksum   u32 CRC-32 of every byte before it
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sitemap/site_map.hpp"

namespace sitemap {

inline constexpr std::uint32_t site_map_version = 1;
inline constexpr std::size_t header_bytes = 24;
inline constexpr std::size_t metadata_bytes = 60;
inline constexpr std::size_t camera_bytes = 48;
inline constexpr std::size_t point_bytes = 142;
inline constexpr std::size_t checksum_bytes = 4;
/// Bounds on what one map may hold, so that no header can ask for unbounded memory.
inline constexpr std::uint32_t max_cameras = 100000;
inline constexpr std::uint32_t max_points = 4000000;

struct MapReadResult {
  std::optional<SiteMap> map;
  /// "file: place: message" when `map` is empty, e.g. "site.map: points[12]: x is not a number".
  std::string error;
};

std::vector<std::uint8_t> encode_site_map(const SiteMap& map);
/// Reads a whole map from `bytes`; `file` names it in the error.
MapReadResult decode_site_map(std::span<const std::uint8_t> bytes, const std::string& file);

MapReadResult read_site_map(const std::string& path);
/// Writes the map; returns an empty string, or why it could not.
std::string write_site_map(const SiteMap& map, const std::string& path);

std::uint32_t crc32(std::span<const std::uint8_t> bytes);

}  // namespace sitemap
