#include "sitemap/features.hpp"

#include <opencv2/features2d.hpp>

namespace sitemap {

Features detect_features(const cv::Mat& grey, int max_features) {
  Features f;
  cv::Ptr<cv::SIFT> sift = cv::SIFT::create(max_features);
  sift->detectAndCompute(grey, cv::noArray(), f.keypoints, f.descriptors);
  if (f.descriptors.empty()) f.descriptors = cv::Mat(0, 128, CV_32F);
  return f;
}

}  // namespace sitemap
