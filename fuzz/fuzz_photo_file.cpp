// Fuzzes the photo header reader that bounds a photo before it is decoded: any bytes give a
// size or none without reading past their end, and a picture small enough to decode here never
// decodes to another size than its header claimed (else the bound could be walked around).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <opencv2/imgcodecs.hpp>
#include <vector>

#include "sitemap/photo_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  const std::optional<cv::Size> stored = sitemap::stored_photo_size(bytes);
  if (!stored) return 0;
  if (stored->width <= 0 || stored->height <= 0) std::abort();
  if (long(stored->width) * long(stored->height) > 1'000'000) return 0;
  const cv::Mat picture = cv::imdecode(bytes, cv::IMREAD_GRAYSCALE);
  // The decoder turns a JPEG as its EXIF orientation says: the same pixels either way round.
  const cv::Size turned(stored->height, stored->width);
  if (!picture.empty() && picture.size() != *stored && picture.size() != turned) std::abort();
  return 0;
}
