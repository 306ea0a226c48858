// Photo files as they come from outside: read whole within a size bound, their pixel size taken
// from the JPEG or PNG header and bounded before anything is decoded, so that a small file that
// claims a huge picture is refused instead of decoded into gigabytes.
#pragma once

#include <cstdint>
#include <opencv2/core.hpp>
#include <optional>
#include <string>
#include <vector>

namespace sitemap {

inline constexpr std::size_t max_photo_bytes = 64u << 20;
inline constexpr long max_photo_pixels = 50'000'000;

/// Width and height as a JPEG's frame header or a PNG's IHDR gives them, or nothing.
std::optional<cv::Size> stored_photo_size(const std::vector<std::uint8_t>& bytes);

struct PhotoDecodeResult {
  cv::Mat picture;
  std::string error;  ///< "file: message" when `picture` is empty
};

/// Decodes the JPEG or PNG at `path` with cv::imdecode's `flags`, within the bounds above.
PhotoDecodeResult decode_photo_file(const std::string& path, int flags);

}  // namespace sitemap
