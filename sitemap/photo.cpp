#include "sitemap/photo.hpp"

#include <cmath>
#include <opencv2/imgproc.hpp>

#include "sitemap/photo_file.hpp"

namespace sitemap {

double resize_to_width(cv::Mat& grey, int width) {
  if (width <= 0 || grey.empty() || width == grey.cols) return 1.0;
  const double factor = double(width) / grey.cols;
  const int height = std::max(1, int(std::lround(grey.rows * factor)));
  cv::Mat out;
  cv::resize(grey, out, cv::Size(width, height), 0, 0,
             factor < 1.0 ? cv::INTER_AREA : cv::INTER_LINEAR);
  grey = out;
  // The height was rounded: the factor is the width's, as the intrinsics scale by it.
  return factor;
}

ColourPhotoResult read_colour_photo(const std::string& path) {
  PhotoDecodeResult decoded = decode_photo_file(path, PhotoPixels::rgba);
  return {std::move(decoded.picture), std::move(decoded.error)};
}

PhotoReadResult read_photo(const std::string& path, int width) {
  PhotoReadResult r;
  PhotoDecodeResult decoded = decode_photo_file(path, PhotoPixels::grey);
  if (decoded.picture.empty()) {
    r.error = decoded.error;
    return r;
  }
  r.grey = decoded.picture;
  r.factor = resize_to_width(r.grey, width);
  return r;
}

}  // namespace sitemap
