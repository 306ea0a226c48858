// Fuzzes the photo header reader that bounds a photo before it is decoded: any bytes give a
// size or none without reading past their end, and a picture small enough to decode here never
// decodes to another size than its header claimed (else the bound could be walked around).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "sitemap/photo_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  const std::optional<cv::Size> stored = sitemap::stored_photo_size(bytes);
  if (!stored) return 0;
  if (stored->width <= 0 || stored->height <= 0) std::abort();
  if (std::int64_t(stored->width) * std::int64_t(stored->height) > 1'000'000) return 0;
  const cv::Mat picture =
      sitemap::decode_photo(bytes, "fuzzed", sitemap::PhotoPixels::grey).picture;
  if (!picture.empty() && picture.size() != *stored) std::abort();
  return 0;
}
