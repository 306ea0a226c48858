// The features both the map and the localiser use, from one place so that they always agree:
// SIFT keypoints with their descriptors as floats (whole numbers 0..255, as SIFT quantises them).
#pragma once

#include <opencv2/core.hpp>
#include <vector>

namespace sitemap {

struct Features {
  std::vector<cv::KeyPoint> keypoints;  ///< in the picture's own pixels, whatever it was read at
  cv::Mat descriptors;                  ///< CV_32F, one row a keypoint
};

/// The strongest `max_features` SIFT features of an 8-bit grey picture (0: all), found on the
/// picture resized by `scale` (at most 1): SIFT works on its input doubled, so a frame read at
/// three quarters costs about half as much and keeps the scales a map matches.
Features detect_features(const cv::Mat& grey, int max_features, double scale = 1.0);

}  // namespace sitemap
