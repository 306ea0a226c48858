/*
 * Prepares a map once for matching, then turns each grey frame into a pose with a verdict. The
 * constructor copies the map's points and descriptors into arrays that share their order, builds
 * the search index over them and measures the map's middle and reach; locate works from these.
 * There a frame passes input checks, feature matching, RANSAC and up to two rounds of guided
 * refinement, and a last chain of tests decides whether the pose counts as found. An early exit
 * gives its reason and the counts reached so far.
 */
#include "sitemap/localiser.hpp"

#include <opencv2/flann/random.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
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

// The correspondences that reproject within `threshold` in front of the camera.
Correspondences within(const Correspondences& c, const cv::Matx33d& K, const cv::Mat& rvec,
                       const cv::Mat& tvec, double threshold) {
  Correspondences out;
  if (c.world.empty()) return out;
  std::vector<cv::Point2f> projected;
  cv::projectPoints(c.world, rvec, tvec, K, cv::noArray(), projected);
  cv::Matx33d R;
  cv::Rodrigues(rvec, R);
  const cv::Vec3d t(tvec);
  for (std::size_t i = 0; i < c.world.size(); ++i) {
    const cv::Vec3d X(c.world[i].x, c.world[i].y, c.world[i].z);
    // A point behind the camera still projects to some pixel, so the depth is tested as well. The
    // negated comparisons also drop a NaN.
    if (!((R * X + t)[2] > 0.0) || !(cv::norm(projected[i] - c.image[i]) <= threshold)) continue;
    out.world.push_back(c.world[i]);
    out.image.push_back(c.image[i]);
  }
  return out;
}

// An empty set gives 0, which looks like a perfect fit, so locate tests the number of inliers
// before it judges this.
double mean_error(const Correspondences& c, const cv::Matx33d& K, const cv::Mat& rvec,
                  const cv::Mat& tvec) {
  if (c.world.empty()) return 0.0;
  std::vector<cv::Point2f> projected;
  cv::projectPoints(c.world, rvec, tvec, K, cv::noArray(), projected);
  double sum = 0.0;
  for (std::size_t i = 0; i < c.world.size(); ++i) sum += cv::norm(projected[i] - c.image[i]);
  return sum / double(c.world.size());
}

struct FocalFit {
  double focal = 0.0;
  double deviation = 0.0;  ///< its standard deviation, as the fit estimates it
};

// The focal length the inliers fit on their own, the pose free with it: a frame given the
// wrong intrinsics still fits some pose closely, a wrong one.
FocalFit fit_focal(const Correspondences& c, const cv::Matx33d& K, cv::Size size,
                   const cv::Mat& rvec, const cv::Mat& tvec) {
  // calibrateCamera writes into what it is given, so it gets copies: the caller's K, rvec and tvec
  // must stay the pose its inliers were chosen by.
  cv::Mat K_fit(K);
  cv::Mat distortion = cv::Mat::zeros(1, 5, CV_64F);
  std::vector<cv::Mat> rvecs{rvec.clone()}, tvecs{tvec.clone()};
  cv::Mat intrinsic_deviations, extrinsic_deviations, view_errors;
  // One focal length and the pose are left to move. The intrinsic guess is needed because map
  // points need not lie on one plane, which calibrateCamera's own first estimate expects.
  const int flags = cv::CALIB_USE_INTRINSIC_GUESS | cv::CALIB_FIX_PRINCIPAL_POINT |
                    cv::CALIB_FIX_ASPECT_RATIO | cv::CALIB_ZERO_TANGENT_DIST | cv::CALIB_FIX_K1 |
                    cv::CALIB_FIX_K2 | cv::CALIB_FIX_K3 | cv::CALIB_USE_EXTRINSIC_GUESS;
  cv::calibrateCamera(std::vector<std::vector<cv::Point3f>>{c.world},
                      std::vector<std::vector<cv::Point2f>>{c.image}, size, K_fit, distortion,
                      rvecs, tvecs, intrinsic_deviations, extrinsic_deviations, view_errors, flags);
  FocalFit fit;
  fit.focal = K_fit.at<double>(0, 0);
  // With the aspect fixed, the one focal length left free is fy's.
  if (intrinsic_deviations.total() >= 2)
    fit.deviation =
        std::max(intrinsic_deviations.at<double>(0), intrinsic_deviations.at<double>(1));
  return fit;
}

// A dim or hazy frame stretched to the full range of grey, as the map's photos were exposed:
// SIFT's contrast threshold is absolute, so a frame of a tenth of the range has hardly any
// features. Frames that already span most of it are left as they are.
cv::Mat with_full_contrast(const cv::Mat& grey) {
  int histogram[256] = {};
  for (int y = 0; y < grey.rows; ++y) {
    const std::uint8_t* row = grey.ptr<std::uint8_t>(y);
    for (int x = 0; x < grey.cols; ++x) ++histogram[row[x]];
  }
  const long total = long(grey.rows) * grey.cols;
  const long tail = total / 200;  // half a percent at each end
  int low = 0, high = 255;
  // Each end moves inwards until more pixels than the tail have been passed: for 640x480 the tail
  // is 1536 pixels, so a few bright specks do not hold the range open.
  for (long seen = 0; low < 255 && (seen += histogram[low]) <= tail;) ++low;
  for (long seen = 0; high > 0 && (seen += histogram[high]) <= tail;) --high;
  const int range = high - low;
  if (range >= 160 || range < 16) return grey;  // wide enough, or a flat frame
  cv::Mat out;
  // A range of 100 to 140 gets a gain of 6.375, which sends 100 to 0 and 140 to 255; the tails
  // beyond saturate. The result is a new picture, so the caller's frame is unchanged.
  grey.convertTo(out, CV_8U, 255.0 / range, -255.0 * low / range);
  return out;
}

}  // namespace

std::string implausible_intrinsics(const Intrinsics& k, int width, int height) {
  for (double v : {k.fx, k.fy, k.cx, k.cy}) {
    if (!std::isfinite(v)) return "intrinsics are not numbers";
  }
  // For a larger side of 640 pixels, focal lengths from 51.2 to 12800 pass.
  const double side = std::max(width, height);
  // From a 170-degree fish-eye to a 3-degree telephoto.
  if (!(k.fx >= 0.08 * side && k.fx <= 20.0 * side && k.fy >= 0.08 * side && k.fy <= 20.0 * side))
    return "focal length is implausible for the frame's size";
  if (std::abs(k.fx / k.fy - 1.0) > 0.1) return "pixels are not square (fx and fy differ)";
  if (!(k.cx > 0.0 && k.cx < width && k.cy > 0.0 && k.cy < height))
    return "principal point is outside the frame";
  return {};
}

// Row i of descriptors_ and points_[i] must stay the same map point: locate uses the index's row
// numbers to look up positions.
Localiser::Localiser(const SiteMap& map, LocaliserSettings settings)
    : settings_(settings),
      descriptors_(static_cast<int>(map.points.size()), descriptor_size, CV_32F) {
  points_.reserve(map.points.size());
  cv::Vec3d sum(0, 0, 0);
  for (std::size_t i = 0; i < map.points.size(); ++i) {
    const MapPoint& p = map.points[i];
    auto* row = descriptors_.ptr<float>(static_cast<int>(i));
    for (int j = 0; j < descriptor_size; ++j) row[j] = p.descriptor[std::size_t(j)];
    points_.emplace_back(p.position[0], p.position[1], p.position[2]);
    sum += cv::Vec3d(p.position[0], p.position[1], p.position[2]);
  }
  for (const MapCamera& c : map.cameras) sum += cv::Vec3d(c.centre[0], c.centre[1], c.centre[2]);
  const std::size_t count = map.points.size() + map.cameras.size();
  if (count > 0) middle_ = sum / double(count);
  std::vector<double> distances;
  for (const cv::Point3f& p : points_)
    distances.push_back(cv::norm(cv::Vec3d(p.x, p.y, p.z) - middle_));
  if (!distances.empty()) {
    // The distance nine tenths of the way up the sorted order, so that a few stray far points do
    // not stretch the reach: of 100 distances, index 90. nth_element finds it without a full sort.
    const auto at = distances.begin() + std::ptrdiff_t(distances.size() * 9 / 10);
    std::nth_element(distances.begin(), at, distances.end());
    reach_ = *at;
  }
  for (const MapCamera& c : map.cameras)
    reach_ = std::max(reach_, cv::norm(cv::Vec3d(c.centre[0], c.centre[1], c.centre[2]) - middle_));
  // The ratio test needs two neighbours, so a map with fewer points gets no index and locate
  // refuses its frames.
  if (map.points.size() >= 2) {
    // The trees are built once, with a fixed seed, so that the same map always matches alike.
    cvflann::seed_random(1);
    index_ = std::make_unique<cv::flann::Index>(descriptors_, cv::flann::KDTreeIndexParams(4));
  }
}

// Defined here, where cv::flann::Index is complete; the header only declares it, and unique_ptr
// needs the full type to delete it.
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

  // With the default settings a 640-pixel frame gives 480 / 640 = 0.75 and a 500-pixel one 0.96;
  // one below 480 is read at full size, as the clamp stops at 1.
  const double scale =
      std::clamp(double(settings_.min_feature_side) / std::max(w, h), settings_.feature_scale, 1.0);
  const Features f = detect_features(with_full_contrast(grey), settings_.max_features, scale);
  const int features = static_cast<int>(f.keypoints.size());
  if (features < settings_.min_inliers) return not_found("too few features", features);

  cv::Mat indices;
  cv::Mat distances;
  index_->knnSearch(f.descriptors, indices, distances, 2,
                    cv::flann::SearchParams(settings_.search_checks));
  Correspondences matched;
  const float ratio2 = settings_.ratio * settings_.ratio;  // distances are squared
  for (int i = 0; i < features; ++i) {
    const float d0 = distances.at<float>(i, 0);
    const float d1 = distances.at<float>(i, 1);
    // With a ratio of 0.8, d0 = 50000 passes against d1 = 80000 (the limit is 51200), while two
    // equal distances fail.
    if (d0 < ratio2 * d1) {
      matched.image.push_back(f.keypoints[std::size_t(i)].pt);
      matched.world.push_back(points_[std::size_t(indices.at<int>(i, 0))]);
    }
  }
  const int matches = static_cast<int>(matched.image.size());
  if (matches < settings_.min_inliers) return not_found("too few matches", features, matches);

  // A larger side of 1280 pixels gives 2, so a 4-pixel threshold becomes 8.
  const double px = std::max(w, h) / 640.0;
  const cv::Matx33d K(k.fx, 0, k.cx, 0, k.fy, k.cy, 0, 0, 1);
  cv::Mat rvec;
  cv::Mat tvec;
  std::vector<int> inliers;
  // No more iterations than it takes to find, at 99.9%, the fewest agreeing matches that would
  // be accepted: a frame of somewhere else, with few matches, is given up on sooner.
  constexpr double confidence = 0.999;
  // The smallest share of inliers that both tests below would accept: 30 of 50 matches is 0.6,
  // while for 1000 matches the 0.2 minimum rules.
  const double least_share =
      std::max(double(settings_.min_inliers) / matches, settings_.min_inlier_ratio);
  // A sample of 5 matches is all inliers with chance share^5. A share of 0.6 gives 0.0778, so 86
  // draws are enough; 0.2 asks for far more than the default cap of 1000. The 0.999 keeps the
  // logarithm finite when every match has to agree.
  const double needed = std::ceil(std::log(1.0 - confidence) /
                                  std::log(1.0 - std::pow(std::min(least_share, 0.999), 5)));
  const int iterations = int(std::clamp(needed, 1.0, double(settings_.ransac_iterations)));
  // RANSAC's own generator is seeded alike every call: the same frame gives the same pose.
  const bool solved = cv::solvePnPRansac(matched.world, matched.image, K, cv::noArray(), rvec, tvec,
                                         false, iterations, float(settings_.ransac_error * px),
                                         confidence, inliers, cv::SOLVEPNP_EPNP);
  const int agreeing = static_cast<int>(inliers.size());
  if (!solved || agreeing < settings_.min_inliers)
    return not_found("too few inliers", features, matches, agreeing);
  if (agreeing < settings_.min_inlier_ratio * matches)
    return not_found("too few of the matches agree on a pose", features, matches, agreeing);

  Correspondences agreed;
  for (int i : inliers) {
    agreed.world.push_back(matched.world[std::size_t(i)]);
    agreed.image.push_back(matched.image[std::size_t(i)]);
  }
  // Refined in place on all the agreeing matches; the guided rounds project the map through this
  // pose, so it has to come first.
  cv::solvePnPRefineLM(agreed.world, agreed.image, K, cv::noArray(), rvec, tvec);

  // Matches again about the pose, and the pose refined on those that fit it, twice: the
  // second round starts from a pose the first one's extra matches already improved.
  GuidedMatching guided = settings_.guided;
  guided.radius *= px;
  Correspondences final_inliers;
  for (int round = 0; round < 2; ++round) {
    cv::Matx33d R;
    cv::Rodrigues(rvec, R);
    const Correspondences again =
        guided_matches(points_, descriptors_, K, R, cv::Vec3d(tvec), f, grey.size(), guided);
    // Judged by the pose used for the projection, before the refinement moves it. A round with too
    // few keeps the pose and inliers it started with.
    Correspondences fitting = within(again, K, rvec, tvec, settings_.inlier_error * px);
    if (static_cast<int>(fitting.world.size()) < settings_.min_inliers) break;
    cv::solvePnPRefineLM(fitting.world, fitting.image, K, cv::noArray(), rvec, tvec);
    final_inliers = std::move(fitting);
  }
  // Filtered once more because the last refinement moved the pose; if no round held, the RANSAC
  // inliers stand in.
  if (final_inliers.world.empty())
    final_inliers = within(agreed, K, rvec, tvec, settings_.inlier_error * px);
  else
    final_inliers = within(final_inliers, K, rvec, tvec, settings_.inlier_error * px);

  Localisation l;
  l.features = features;
  l.matches = matches;
  l.inliers = static_cast<int>(final_inliers.world.size());
  l.mean_error = mean_error(final_inliers, K, rvec, tvec);
  l.fitted_focal = k.fx;
  cv::Matx33d R;
  cv::Rodrigues(rvec, R);
  const cv::Matx33d Rt = R.t();
  const cv::Vec3d c = -(Rt * cv::Vec3d(tvec));
  for (int i = 0; i < 3; ++i) {
    l.centre[std::size_t(i)] = c[i];
    for (int j = 0; j < 3; ++j) l.rotation[std::size_t(3 * i + j)] = Rt(i, j);
  }
  float min_x = float(w), max_x = 0.0f, min_y = float(h), max_y = 0.0f;
  for (const cv::Point2f& p : final_inliers.image) {
    min_x = std::min(min_x, p.x);
    max_x = std::max(max_x, p.x);
    min_y = std::min(min_y, p.y);
    max_y = std::max(max_y, p.y);
  }
  if (l.inliers < settings_.min_inliers) {
    l.why = "too few inliers";
    return l;
  }
  const FocalFit fit = fit_focal(final_inliers, K, grey.size(), rvec, tvec);
  l.fitted_focal = fit.focal;
  l.focal_deviation = fit.deviation;
  // The pose is already filled in and stays so on refusal; the first test to fail sets the reason.
  // Tests written as !(x <= limit) refuse a NaN too.
  if (!(std::isfinite(c[0]) && std::isfinite(c[1]) && std::isfinite(c[2]))) {
    l.why = "pose is not finite";
  } else if (!(l.mean_error <= settings_.max_mean_error * px)) {
    l.why = "inliers reproject poorly";
  } else if (max_x - min_x < settings_.min_spread * w || max_y - min_y < settings_.min_spread * h) {
    // For 640x480 and a share of 0.2 the box must be at least 128 by 96 pixels; bunched points fix
    // a pose badly even when they reproject well.
    l.why = "inliers cover too little of the frame";
  } else if (!(std::abs(l.fitted_focal / k.fx - 1.0) <= settings_.max_focal_disagreement)) {
    // At a limit of 0.05, a given focal length of 500 px accepts fits from 475 to 525.
    l.why = "the frame's intrinsics disagree with the map (its points fit a focal length of " +
            std::to_string(int(std::lround(l.fitted_focal))) + " px, not " +
            std::to_string(int(std::lround(k.fx))) + ")";
  } else if (!(l.focal_deviation <= settings_.max_focal_deviation * k.fx)) {
    // Agreement alone means little when the fit is loose: at 500 px and a limit of 0.02 the
    // deviation may be at most 10.
    l.why = "the inliers cannot confirm the frame's focal length (they fit " +
            std::to_string(int(std::lround(l.fitted_focal))) + " +- " +
            std::to_string(int(std::lround(l.focal_deviation))) + " px)";
  } else if (!(cv::norm(c - middle_) <= settings_.max_reach * reach_)) {
    l.why = "the camera would stand far outside the map";
  } else {
    l.found = true;
  }
  return l;
}

}  // namespace sitemap
