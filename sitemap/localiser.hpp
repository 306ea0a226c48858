// Finds a camera's pose against a site map from one grey frame and its intrinsics: SIFT
// features, ratio-test matches against the map's descriptors (KD-trees built once per map), a
// RANSAC pose, then matches found again about that pose and the pose refined on them.
// A pose is reported found only with enough inliers, spread over the frame, that reproject
// closely, fit the focal length given and put the camera near the map; anything else is
// "not found" with the reason. The core call starts no thread,
// reads no file and keeps no state between frames, so the same code can run in a browser's
// worker and a sequence of frames always gives the same answers.
#pragma once

#include <array>
#include <memory>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "sitemap/camera.hpp"
#include "sitemap/guided_matches.hpp"
#include "sitemap/site_map.hpp"

namespace cv::flann {
class Index;
}

namespace sitemap {

struct LocaliserSettings {
  /// Frames with a side beyond this are refused: the caller scales them first.
  int max_side = 4096;
  int min_side = 32;
  int max_features = 2000;
  /// Features are found on the frame shrunk by this much, but not below `min_feature_side`
  /// on its larger side: at 640 px, half the work for the same accuracy.
  double feature_scale = 0.75;
  int min_feature_side = 480;
  /// Leaves the KD-trees visit per feature: more finds a few more matches, slower.
  int search_checks = 16;
  float ratio = 0.8f;
  int min_inliers = 30;
  /// RANSAC's inliers over the ratio test's matches: a view of the site agrees on most.
  double min_inlier_ratio = 0.2;
  int ransac_iterations = 1000;
  /// Pixel thresholds at a 640-pixel frame; they grow with the frame's larger side.
  double ransac_error = 4.0;
  /// Matches found again about the RANSAC pose (its radius at a 640-pixel frame).
  GuidedMatching guided;
  /// The refined pose's inliers reproject within this.
  double inlier_error = 1.5;
  double max_mean_error = 1.0;
  /// The inliers' bounding box must cover this share of the frame's width and height.
  double min_spread = 0.2;
  /// How far the focal length the inliers fit may be from the one given, as a share of it.
  double max_focal_disagreement = 0.05;
  /// ...and how closely the inliers must fix it: a far, flat view fits any focal length with
  /// the camera nearer or further, so it cannot tell wrong intrinsics from right ones.
  double max_focal_deviation = 0.02;
  /// The camera may stand this many times the map's reach from its middle, no further (the
  /// reach: how far its furthest camera, or the furthest of 90% of its points, is from there).
  double max_reach = 4.0;
};

struct Localisation {
  bool found = false;
  /// Why not, when not found ("too few matches", "frame is empty"...).
  std::string why;
  std::array<double, 3> centre{};
  std::array<double, 9> rotation{1, 0, 0, 0, 1, 0, 0, 0, 1};  ///< camera-to-world, rows
  int features = 0;
  int matches = 0;
  int inliers = 0;
  double mean_error = 0.0;       ///< of the inliers, in the frame's pixels
  double fitted_focal = 0.0;     ///< the focal length the inliers fit best, in pixels
  double focal_deviation = 0.0;  ///< how closely they fix it (a standard deviation, pixels)
};

class Localiser {
 public:
  explicit Localiser(const SiteMap& map, LocaliserSettings settings = {});
  ~Localiser();
  Localiser(const Localiser&) = delete;
  Localiser& operator=(const Localiser&) = delete;

  /// Localises one frame: `grey` 8-bit, one channel; `k` its intrinsics at its own size.
  Localisation locate(const cv::Mat& grey, const Intrinsics& k);

 private:
  LocaliserSettings settings_;
  cv::Mat descriptors_;
  std::vector<cv::Point3f> points_;
  std::unique_ptr<cv::flann::Index> index_;
  cv::Vec3d middle_;
  double reach_ = 0.0;
};

/// Why `k` cannot be the intrinsics of a `width` x `height` frame, or empty when it can.
std::string implausible_intrinsics(const Intrinsics& k, int width, int height);

}  // namespace sitemap
