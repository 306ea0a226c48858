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
inline constexpr std::int64_t max_photo_pixels = 50'000'000;

/// Width and height as a JPEG's frame header or a PNG's IHDR gives them, or nothing.
std::optional<cv::Size> stored_photo_size(const std::vector<std::uint8_t>& bytes);

/// What a decoded photo holds: one 8-bit grey channel, or 8-bit RGBA.
enum class PhotoPixels { grey, rgba };

struct PhotoDecodeResult {
  cv::Mat picture;    ///< top row first
  std::string error;  ///< "file: message" when `picture` is empty
};

/// Decodes a JPEG or PNG held in memory, named `name` in errors, within the bounds above, by the
/// loader's own decoders (natively and in the web build alike).
PhotoDecodeResult decode_photo(const std::vector<std::uint8_t>& bytes, const std::string& name,
                               PhotoPixels pixels);

/// Reads the JPEG or PNG at `path`, no more than its bound, and decodes it as above.
PhotoDecodeResult decode_photo_file(const std::string& path, PhotoPixels pixels);

}  // namespace sitemap
