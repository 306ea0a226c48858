/*
 * Runs SIFT on the grey picture, shrunk first when the scale asks for it, and returns keypoints in
 * full-size pixels either way.
 */
#include "sitemap/features.hpp"

#include <cmath>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

namespace sitemap {

Features detect_features(const cv::Mat& grey, int max_features, double scale) {
  Features f;
  cv::Ptr<cv::SIFT> sift = cv::SIFT::create(max_features);
  const int w = int(std::lround(grey.cols * scale));
  const int h = int(std::lround(grey.rows * scale));
  if (scale < 1.0 && w >= 1 && h >= 1) {
    cv::Mat small;
    cv::resize(grey, small, cv::Size(w, h), 0, 0, cv::INTER_AREA);
    sift->detectAndCompute(small, cv::noArray(), f.keypoints, f.descriptors);
    // Back to the picture's pixels, pixel centres kept, as the intrinsics scale.
    const float sx = float(grey.cols) / float(w);
    const float sy = float(grey.rows) / float(h);
    for (cv::KeyPoint& k : f.keypoints) {
      // At half scale sx is 2, so small pixel 0 lands at 0.5, midway between the source pixels 0
      // and 1 it covers.
      k.pt.x = (k.pt.x + 0.5f) * sx - 0.5f;
      k.pt.y = (k.pt.y + 0.5f) * sy - 0.5f;
      k.size *= sx;
    }
  } else {
    sift->detectAndCompute(grey, cv::noArray(), f.keypoints, f.descriptors);
  }
  // With no features the matrix still has the width and type of a filled one, just no rows.
  if (f.descriptors.empty()) f.descriptors = cv::Mat(0, 128, CV_32F);
  return f;
}

}  // namespace sitemap
