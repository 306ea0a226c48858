#include "sitemap/localiser.hpp"

#include <opencv2/flann/random.h>

#include <algorithm>
#include <cmath>
#include <opencv2/calib3d.hpp>
#include <opencv2/flann.hpp>

#include "sitemap/features.hpp"

namespace sitemap {

namespace {

Localisation not_found(std::string why, int features = 0, int matches = 0, int inliers = 0) {
  Localisation l;
  l.why = std::move(why);
  l.features = features;
  l.matches = matches;
  l.inliers = inliers;
  return l;
}

std::string size_text(int w, int h) {
  return std::to_string(w) + "x" + std::to_string(h);
}

}  // namespace

std::string implausible_intrinsics(const Intrinsics& k, int width, int height) {
  for (double v : {k.fx, k.fy, k.cx, k.cy}) {
    if (!std::isfinite(v)) return "intrinsics are not numbers";
  }
  const double side = std::max(width, height);
  // From a 170-degree fish-eye to a 3-degree telephoto.
  if (!(k.fx >= 0.08 * side && k.fx <= 20.0 * side && k.fy >= 0.08 * side && k.fy <= 20.0 * side))
    return "focal length is implausible for the frame's size";
  if (std::abs(k.fx / k.fy - 1.0) > 0.1) return "pixels are not square (fx and fy differ)";
  if (!(k.cx > 0.0 && k.cx < width && k.cy > 0.0 && k.cy < height))
    return "principal point is outside the frame";
  return {};
}

Localiser::Localiser(const SiteMap& map, LocaliserSettings settings)
    : settings_(settings),
      descriptors_(static_cast<int>(map.points.size()), descriptor_size, CV_32F) {
  points_.reserve(map.points.size());
  for (std::size_t i = 0; i < map.points.size(); ++i) {
    const MapPoint& p = map.points[i];
    auto* row = descriptors_.ptr<float>(static_cast<int>(i));
    for (int j = 0; j < descriptor_size; ++j) row[j] = p.descriptor[std::size_t(j)];
    points_.emplace_back(p.position[0], p.position[1], p.position[2]);
  }
  if (map.points.size() >= 2) {
    // The trees are built with a fixed seed, so that the same map always matches alike.
    cvflann::seed_random(1);
    index_ = std::make_unique<cv::flann::Index>(descriptors_, cv::flann::KDTreeIndexParams(4));
  }
}

Localiser::~Localiser() = default;

Localisation Localiser::locate(const cv::Mat& grey, const Intrinsics& k) {
  if (grey.empty()) return not_found("frame is empty");
  if (grey.type() != CV_8UC1) return not_found("frame is not 8-bit grey");
  const int w = grey.cols;
  const int h = grey.rows;
  if (std::min(w, h) < settings_.min_side)
    return not_found("frame is " + size_text(w, h) + ", smaller than " +
                     std::to_string(settings_.min_side) + " pixels a side");
  if (std::max(w, h) > settings_.max_side)
    return not_found("frame is " + size_text(w, h) + ", larger than " +
                     std::to_string(settings_.max_side) + " pixels a side");
  if (std::string why = implausible_intrinsics(k, w, h); !why.empty()) return not_found(why);
  if (!index_) return not_found("the map has no points");

  const Features f = detect_features(grey, settings_.max_features);
  const int features = static_cast<int>(f.keypoints.size());
  if (features < settings_.min_inliers) return not_found("too few features", features);

  cv::Mat indices;
  cv::Mat distances;
  index_->knnSearch(f.descriptors, indices, distances, 2, cv::flann::SearchParams(64));
  std::vector<cv::Point2f> image;
  std::vector<cv::Point3f> world;
  const float ratio2 = settings_.ratio * settings_.ratio;  // distances are squared
  for (int i = 0; i < features; ++i) {
    const float d0 = distances.at<float>(i, 0);
    const float d1 = distances.at<float>(i, 1);
    if (d0 < ratio2 * d1) {
      image.push_back(f.keypoints[std::size_t(i)].pt);
      world.push_back(points_[std::size_t(indices.at<int>(i, 0))]);
    }
  }
  const int matches = static_cast<int>(image.size());
  if (matches < settings_.min_inliers) return not_found("too few matches", features, matches);

  const double px = std::max(w, h) / 640.0;
  const cv::Matx33d K(k.fx, 0, k.cx, 0, k.fy, k.cy, 0, 0, 1);
  cv::Mat rvec;
  cv::Mat tvec;
  std::vector<int> inliers;
  // RANSAC's own generator is seeded alike every call: the same frame gives the same pose.
  const bool solved =
      cv::solvePnPRansac(world, image, K, cv::noArray(), rvec, tvec, false, 2000,
                         float(settings_.ransac_error * px), 0.999, inliers, cv::SOLVEPNP_EPNP);
  if (!solved || static_cast<int>(inliers.size()) < settings_.min_inliers)
    return not_found("too few inliers", features, matches, static_cast<int>(inliers.size()));

  std::vector<cv::Point3f> in_world;
  std::vector<cv::Point2f> in_image;
  for (int i : inliers) {
    in_world.push_back(world[std::size_t(i)]);
    in_image.push_back(image[std::size_t(i)]);
  }
  cv::solvePnPRefineLM(in_world, in_image, K, cv::noArray(), rvec, tvec);

  // Inliers again about the refined pose, and how well they fit.
  std::vector<cv::Point2f> projected;
  cv::projectPoints(world, rvec, tvec, K, cv::noArray(), projected);
  cv::Matx33d R;
  cv::Rodrigues(rvec, R);
  const cv::Vec3d t(tvec);
  const double threshold = settings_.ransac_error * px;
  int count = 0;
  double sum = 0.0;
  float min_x = float(w), max_x = 0.0f, min_y = float(h), max_y = 0.0f;
  for (std::size_t i = 0; i < world.size(); ++i) {
    const cv::Vec3d X(world[i].x, world[i].y, world[i].z);
    const double depth = (R * X + t)[2];
    const double e = cv::norm(projected[i] - image[i]);
    if (depth <= 0.0 || !(e <= threshold)) continue;
    ++count;
    sum += e;
    min_x = std::min(min_x, image[i].x);
    max_x = std::max(max_x, image[i].x);
    min_y = std::min(min_y, image[i].y);
    max_y = std::max(max_y, image[i].y);
  }
  // The focal length the inliers themselves fit, the pose free with it: a frame given the wrong
  // intrinsics still fits some pose closely, a wrong one.
  double fitted_focal = k.fx;
  if (count >= settings_.min_inliers) {
    std::vector<cv::Point3f> fit_world;
    std::vector<cv::Point2f> fit_image;
    for (std::size_t i = 0; i < world.size(); ++i) {
      if (cv::norm(projected[i] - image[i]) <= threshold) {
        fit_world.push_back(world[i]);
        fit_image.push_back(image[i]);
      }
    }
    cv::Mat K_fit(K);
    cv::Mat distortion = cv::Mat::zeros(1, 5, CV_64F);
    std::vector<cv::Mat> rvecs{rvec.clone()}, tvecs{tvec.clone()};
    const int flags = cv::CALIB_USE_INTRINSIC_GUESS | cv::CALIB_FIX_PRINCIPAL_POINT |
                      cv::CALIB_FIX_ASPECT_RATIO | cv::CALIB_ZERO_TANGENT_DIST | cv::CALIB_FIX_K1 |
                      cv::CALIB_FIX_K2 | cv::CALIB_FIX_K3 | cv::CALIB_USE_EXTRINSIC_GUESS;
    cv::calibrateCamera(std::vector<std::vector<cv::Point3f>>{fit_world},
                        std::vector<std::vector<cv::Point2f>>{fit_image}, grey.size(), K_fit,
                        distortion, rvecs, tvecs, flags);
    fitted_focal = K_fit.at<double>(0, 0);
  }
  Localisation l;
  l.fitted_focal = fitted_focal;
  l.features = features;
  l.matches = matches;
  l.inliers = count;
  l.mean_error = count > 0 ? sum / count : 0.0;
  const cv::Matx33d Rt = R.t();
  const cv::Vec3d c = -(Rt * t);
  for (int i = 0; i < 3; ++i) {
    l.centre[std::size_t(i)] = c[i];
    for (int j = 0; j < 3; ++j) l.rotation[std::size_t(3 * i + j)] = Rt(i, j);
  }
  if (count < settings_.min_inliers) {
    l.why = "too few inliers";
  } else if (!(l.mean_error <= settings_.max_mean_error * px)) {
    l.why = "inliers reproject poorly";
  } else if (max_x - min_x < settings_.min_spread * w || max_y - min_y < settings_.min_spread * h) {
    l.why = "inliers cover too little of the frame";
  } else if (!(std::abs(fitted_focal / k.fx - 1.0) <= settings_.max_focal_disagreement)) {
    l.why = "the frame's intrinsics disagree with the map (its points fit a focal length of " +
            std::to_string(int(std::lround(fitted_focal))) + " px, not " +
            std::to_string(int(std::lround(k.fx))) + ")";
  } else if (!(std::isfinite(c[0]) && std::isfinite(c[1]) && std::isfinite(c[2]))) {
    l.why = "pose is not finite";
  } else {
    l.found = true;
  }
  return l;
}

}  // namespace sitemap
