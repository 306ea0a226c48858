// Finds a camera's pose against a site map from one grey frame and its intrinsics: SIFT
// features, ratio-test matches against the map's descriptors, a RANSAC pose and its refinement.
// A pose is reported found only with enough inliers, spread over the frame, that reproject
// closely; anything else is "not found" with the reason. The core call starts no thread,
// reads no file and keeps no state between frames, so the same code can run in a browser's
// worker and a sequence of frames always gives the same answers.
#pragma once

#include <array>
#include <memory>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "sitemap/camera.hpp"
#include "sitemap/site_map.hpp"

namespace cv::flann {
class Index;
}

namespace sitemap {

struct LocaliserSettings {
  /// Frames with a side beyond this are refused: the caller scales them first.
  int max_side = 4096;
  int min_side = 32;
  int max_features = 4000;
  float ratio = 0.8f;
  int min_inliers = 30;
  /// Pixel thresholds at a 640-pixel frame; they grow with the frame's larger side.
  double ransac_error = 4.0;
  double max_mean_error = 1.0;
  /// The inliers' bounding box must cover this share of the frame's width and height.
  double min_spread = 0.2;
  /// How far the focal length the inliers fit may be from the one given, as a share of it.
  double max_focal_disagreement = 0.05;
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
  double mean_error = 0.0;    ///< of the inliers, in the frame's pixels
  double fitted_focal = 0.0;  ///< the focal length the inliers fit best, in pixels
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
};

/// Why `k` cannot be the intrinsics of a `width` x `height` frame, or empty when it can.
std::string implausible_intrinsics(const Intrinsics& k, int width, int height);

}  // namespace sitemap
