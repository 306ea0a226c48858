// Photos read from files as the localiser and the map builder take them: 8-bit grey, scaled
// down to a width when asked, with the camera's intrinsics scaled alike.
#pragma once

#include <opencv2/core.hpp>
#include <string>

#include "sitemap/camera.hpp"

namespace sitemap {

struct PhotoReadResult {
  cv::Mat grey;
  double factor = 1.0;  ///< the width read over the width stored
  std::string error;    ///< "file: message" when `grey` is empty
};

/// Reads `path` as grey; with `width` > 0, resizes it to that width, keeping its aspect.
PhotoReadResult read_photo(const std::string& path, int width = 0);

/// Resizes `grey` to `width` (area averaging when shrinking); returns the factor applied.
double resize_to_width(cv::Mat& grey, int width);

}  // namespace sitemap
