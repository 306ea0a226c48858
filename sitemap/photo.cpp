#include "sitemap/photo.hpp"

#include <cmath>
#include <opencv2/imgproc.hpp>

#include "sitemap/photo_codecs.hpp"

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

PhotoReadResult read_photo(const std::string& path, int width) {
  PhotoReadResult r;
  r.grey = read_picture_file(path, cv::IMREAD_GRAYSCALE);
  if (r.grey.empty()) {
    r.error = path + ": not a photo that can be read";
    return r;
  }
  r.factor = resize_to_width(r.grey, width);
  return r;
}

}  // namespace sitemap
