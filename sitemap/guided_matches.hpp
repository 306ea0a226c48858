// Matches found again about a pose: each map point in front of the camera is projected into the
// frame and matched among the keypoints near where it lands. Near a right pose this finds the
// matches the global ratio test lost to look-alikes elsewhere in the map, and more matches give
// a closer pose.
#pragma once

#include <opencv2/core.hpp>
#include <vector>

#include "sitemap/features.hpp"

namespace sitemap {

struct Correspondences {
  std::vector<cv::Point2f> image;
  std::vector<cv::Point3f> world;
};

struct GuidedMatching {
  double radius = 6.0;          ///< pixels from the projection a keypoint may lie
  float ratio = 0.9f;           ///< the best keypoint there against the next best
  float max_distance = 300.0f;  ///< SIFT descriptors' distance (their norm is 512)
};

/// For each map point (`points`, one row of `descriptors` each) projected by `K [R | t]` into a
/// `frame`-sized picture, the keypoint of `f` within the radius with the closest descriptor,
/// when clearly closer than the next and close enough; a keypoint claimed by several points
/// goes to the closest. In keypoint order, so the same frame always gives the same list.
Correspondences guided_matches(const std::vector<cv::Point3f>& points, const cv::Mat& descriptors,
                               const cv::Matx33d& K, const cv::Matx33d& R, const cv::Vec3d& t,
                               const Features& f, cv::Size frame, const GuidedMatching& settings);

}  // namespace sitemap
