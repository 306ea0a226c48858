/*
 * Turns overlapping photos with known cameras into a sparse point map with quality figures. The
 * keypoints of all photos become nodes of one union-find; matches that pass a ratio test and an
 * epipolar test join nodes, so each joined group is a track, taken to be one physical point.
 * Tracks are then triangulated, checked against their views, ranked, cut to a maximum and summed
 * up in error figures that decide whether the map is refused. The photos, their features and their
 * views share one index throughout.
 */
#include "sitemap/map_builder.hpp"

#include <opencv2/flann/random.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <opencv2/flann.hpp>
#include <unordered_map>

#include "sitemap/features.hpp"

namespace sitemap {

namespace {

struct View {
  cv::Matx34d P;  // K [R^T | -R^T t]
  cv::Matx33d world_to_camera;
  cv::Vec3d centre;
};

View view_of(const Camera& c) {
  View v;
  const cv::Matx33d R(c.rotation.data());
  v.world_to_camera = R.t();
  v.centre = cv::Vec3d(c.centre[0], c.centre[1], c.centre[2]);
  // With t = -R^T C the camera's own centre projects to the zero vector, which fundamental()
  // relies on when it takes the other camera's centre as the source of the epipole.
  const cv::Vec3d t = -(v.world_to_camera * v.centre);
  const Intrinsics& k = c.intrinsics;
  const cv::Matx33d K(k.fx, 0, k.cx, 0, k.fy, k.cy, 0, 0, 1);
  cv::Matx34d Rt;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) Rt(i, j) = v.world_to_camera(i, j);
    Rt(i, 3) = t[i];
  }
  v.P = K * Rt;
  return v;
}

// The fundamental matrix taking points of a to epipolar lines of b.
cv::Matx33d fundamental(const View& a, const View& b) {
  // F = [e_b]x P_b P_a^+, with P_a^+ the pseudo-inverse and e_b = P_b C_a.
  cv::Mat Pa(a.P);
  // The pseudo-inverse lifts a pixel of a to some point on its viewing ray. Projecting that point
  // into b and crossing it with the epipole gives the line on which the match must lie.
  cv::Mat pinv;
  cv::invert(Pa, pinv, cv::DECOMP_SVD);
  const cv::Vec4d Ca(a.centre[0], a.centre[1], a.centre[2], 1.0);
  const cv::Vec3d e = b.P * Ca;
  const cv::Matx33d ex(0, -e[2], e[1], e[2], 0, -e[0], -e[1], e[0], 0);
  const cv::Matx33d F = ex * b.P * cv::Matx43d(pinv);
  return F;
}

// Distance in pixels of b from b's point to the epipolar line of a's point; nothing is measured in
// a. A line (3, 4, -10) and the point (2, 6) give |6 + 24 - 10| / 5 = 4.
double epipolar_distance(const cv::Matx33d& F, cv::Point2f a, cv::Point2f b) {
  const cv::Vec3d l = F * cv::Vec3d(a.x, a.y, 1.0);
  const double n = std::hypot(l[0], l[1]);
  // A line without a direction, as an all-zero F gives, counts as infinitely far, so the match
  // fails any finite limit instead of dividing by zero.
  if (n <= 0.0) return INFINITY;
  return std::abs(l[0] * b.x + l[1] * b.y + l[2]) / n;
}

// Disjoint sets in which a parent is never larger than its child, so the root of a set is its
// smallest node. After join(5, 2) and join(7, 5), find(7) is 2.
struct UnionFind {
  std::vector<int> parent;
  explicit UnionFind(std::size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), 0); }
  int find(int x) {
    while (parent[std::size_t(x)] != x) {
      // Points x at its grandparent while walking up, which keeps later walks short without
      // changing the root.
      parent[std::size_t(x)] = parent[std::size_t(parent[std::size_t(x)])];
      x = parent[std::size_t(x)];
    }
    return x;
  }
  void join(int a, int b) {
    a = find(a);
    b = find(b);
    if (a != b) parent[std::size_t(std::max(a, b))] = std::min(a, b);
  }
};

struct Observation {
  int photo;
  int keypoint;
};

// Linear triangulation: x = (P0 X) / (P2 X) becomes (x P2 - P0) X = 0, and likewise for y, so an
// observation adds two rows. It needs at least two observations, or vt has no fourth row to read.
// The solution minimises an algebraic error, not pixels, so the caller still has to check the
// reprojection.
bool triangulate(const std::vector<View>& views, const std::vector<Features>& features,
                 const std::vector<Observation>& obs, cv::Vec3d& X) {
  cv::Mat A(int(obs.size()) * 2, 4, CV_64F);
  for (std::size_t i = 0; i < obs.size(); ++i) {
    const cv::Matx34d& P = views[std::size_t(obs[i].photo)].P;
    const cv::Point2f p =
        features[std::size_t(obs[i].photo)].keypoints[std::size_t(obs[i].keypoint)].pt;
    for (int j = 0; j < 4; ++j) {
      A.at<double>(int(2 * i), j) = p.x * P(2, j) - P(0, j);
      A.at<double>(int(2 * i + 1), j) = p.y * P(2, j) - P(1, j);
    }
  }
  cv::Mat w, u, vt;
  cv::SVD::compute(A, w, u, vt, cv::SVD::MODIFY_A);
  // The last row of vt belongs to the smallest singular value and has unit length. A fourth
  // component near zero means a point practically at infinity, with no usable position.
  const double h = vt.at<double>(3, 3);
  if (std::abs(h) < 1e-12) return false;
  X = cv::Vec3d(vt.at<double>(3, 0) / h, vt.at<double>(3, 1) / h, vt.at<double>(3, 2) / h);
  return std::isfinite(X[0]) && std::isfinite(X[1]) && std::isfinite(X[2]);
}

double reprojection_error(const View& v, const cv::Vec3d& X, cv::Point2f p, bool& in_front) {
  const cv::Vec3d x = v.P * cv::Vec4d(X[0], X[1], X[2], 1.0);
  // The last row of K is (0, 0, 1), so x[2] is the depth. A point behind the camera can still land
  // on the right pixel, hence the separate flag; at depth zero the error is not a usable number,
  // but the flag is false.
  in_front = x[2] > 0.0;
  return std::hypot(x[0] / x[2] - p.x, x[1] / x[2] - p.y);
}

double widest_angle(const std::vector<View>& views, const std::vector<Observation>& obs,
                    const cv::Vec3d& X) {
  double widest = 0.0;
  for (std::size_t i = 0; i < obs.size(); ++i) {
    for (std::size_t j = i + 1; j < obs.size(); ++j) {
      const cv::Vec3d a = views[std::size_t(obs[i].photo)].centre - X;
      const cv::Vec3d b = views[std::size_t(obs[j].photo)].centre - X;
      const double c = a.dot(b) / (cv::norm(a) * cv::norm(b));
      // Rounding can push the cosine of nearly parallel rays just past 1, where acos would return
      // NaN.
      widest = std::max(widest, std::acos(std::clamp(c, -1.0, 1.0)));
    }
  }
  return widest * 180.0 / CV_PI;
}

// Takes its own copy because nth_element reorders it. The result is an actual value, never an
// interpolation: of 10 values, q = 0.5 gives the sixth smallest and q = 0.9 the largest.
float percentile(std::vector<float> v, double q) {
  if (v.empty()) return 0.0f;
  const std::size_t i = std::min(v.size() - 1, std::size_t(q * double(v.size())));
  std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(i), v.end());
  return v[i];
}

}  // namespace

// When the final checks refuse the map, the result still holds its points, cameras and quality
// beside the error, so callers must look at the error and not at whether the map is empty.
MapBuildResult build_map(const std::vector<MapPhoto>& photos, const MapBuildSettings& settings) {
  MapBuildResult result;
  if (photos.size() < 2) {
    result.error = "a map needs at least 2 photos";
    return result;
  }
  std::vector<Features> features;
  std::vector<View> views;
  std::vector<int> first;  // each photo's first node in the union of all keypoints
  int nodes = 0;
  for (const MapPhoto& p : photos) {
    features.push_back(detect_features(p.grey, settings.max_features));
    views.push_back(view_of(p.camera));
    // Keypoint i of photo p is node first[p] + i. With 100, 80 and 120 keypoints the first nodes
    // are 0, 100 and 180, and keypoint 5 of the third photo is node 185.
    first.push_back(nodes);
    nodes += int(features.back().keypoints.size());
  }

  UnionFind tracks{std::size_t(nodes)};
  // FLANN's L2 distances are squared, so the ratio is squared too. At 0.8, squared distances of
  // 100 and 150 fail, since 100 is not below 0.64 * 150 = 96.
  const float ratio2 = settings.ratio * settings.ratio;
  for (std::size_t b = 1; b < photos.size(); ++b) {
    // The ratio test needs two neighbours from b's index.
    if (features[b].keypoints.size() < 2) continue;
    // The trees are built with random choices; seeding before each index makes them repeatable
    // whatever was built before.
    cvflann::seed_random(1);
    cv::flann::Index index(features[b].descriptors, cv::flann::KDTreeIndexParams(4));
    for (std::size_t a = 0; a < b; ++a) {
      if (features[a].keypoints.empty()) continue;
      cv::Mat indices, distances;
      // The search runs from a to b only, so two keypoints of a may pick the same keypoint of b.
      // Both then join one track, which is dropped below for holding photo a twice.
      index.knnSearch(features[a].descriptors, indices, distances, 2, cv::flann::SearchParams(128));
      const cv::Matx33d F = fundamental(views[a], views[b]);
      for (int i = 0; i < indices.rows; ++i) {
        // Written as a negated "less than" so that NaN fails, as do two equally near neighbours,
        // even both at distance 0.
        if (!(distances.at<float>(i, 0) < ratio2 * distances.at<float>(i, 1))) continue;
        const int j = indices.at<int>(i, 0);
        const cv::Point2f pa = features[a].keypoints[std::size_t(i)].pt;
        const cv::Point2f pb = features[b].keypoints[std::size_t(j)].pt;
        if (epipolar_distance(F, pa, pb) > settings.max_error) continue;
        tracks.join(first[a] + i, first[b] + j);
      }
    }
  }

  // Group the keypoints by track; roots in order, so that the map is the same every build.
  std::unordered_map<int, std::vector<Observation>> by_track;
  for (std::size_t p = 0; p < photos.size(); ++p) {
    for (int i = 0; i < int(features[p].keypoints.size()); ++i)
      by_track[tracks.find(first[p] + i)].push_back({int(p), i});
  }
  std::vector<int> roots;
  for (const auto& entry : by_track) roots.push_back(entry.first);
  std::sort(roots.begin(), roots.end());

  struct Candidate {
    // The errors travel with their point, so the quality figures cover only points that survive
    // the cut to max_points.
    MapPoint point;
    std::vector<float> errors;
  };
  std::vector<Candidate> candidates;
  for (int root : roots) {
    std::vector<Observation> obs = by_track[root];
    std::sort(obs.begin(), obs.end(), [](const Observation& x, const Observation& y) {
      return x.photo != y.photo ? x.photo < y.photo : x.keypoint < y.keypoint;
    });
    // A track that holds two keypoints of one photo joined two things: drop it.
    bool twice = false;
    // The sort puts observations of one photo side by side, so comparing neighbours finds every
    // repeat.
    for (std::size_t i = 1; i < obs.size(); ++i) twice |= obs[i].photo == obs[i - 1].photo;
    if (twice || obs.size() < 2) continue;
    cv::Vec3d X;
    if (!triangulate(views, features, obs, X)) continue;
    std::vector<float> errors;
    bool good = true;
    for (const Observation& o : obs) {
      bool in_front = false;
      const double e = reprojection_error(
          views[std::size_t(o.photo)], X,
          features[std::size_t(o.photo)].keypoints[std::size_t(o.keypoint)].pt, in_front);
      // One bad view rejects the whole track; no outlier is removed to save the rest. A NaN error
      // fails the comparison as well.
      good &= in_front && e <= settings.max_error;
      errors.push_back(float(e));
    }
    // Nearly parallel rays reproject well but fix the depth badly. Two cameras 1 unit apart see a
    // point 28.6 units straight ahead under about 2 degrees, the default limit.
    if (!good || widest_angle(views, obs, X) < settings.min_angle_degrees) continue;
    // The descriptor of the view nearest the track's mean: one real SIFT descriptor.
    cv::Mat mean = cv::Mat::zeros(1, descriptor_size, CV_32F);
    for (const Observation& o : obs)
      mean += features[std::size_t(o.photo)].descriptors.row(o.keypoint);
    mean /= double(obs.size());
    std::size_t best = 0;
    double nearest = INFINITY;
    for (std::size_t i = 0; i < obs.size(); ++i) {
      const double d =
          cv::norm(features[std::size_t(obs[i].photo)].descriptors.row(obs[i].keypoint), mean);
      if (d < nearest) nearest = d, best = i;
    }
    Candidate c;
    for (int i = 0; i < 3; ++i) c.point.position[std::size_t(i)] = float(X[i]);
    const float* d =
        features[std::size_t(obs[best].photo)].descriptors.ptr<float>(obs[best].keypoint);
    for (int i = 0; i < descriptor_size; ++i)
      c.point.descriptor[std::size_t(i)] = cv::saturate_cast<std::uint8_t>(d[i]);
    // Capped before narrowing, as 65536 views would wrap to 0 and misstate the point.
    c.point.views = std::uint16_t(std::min<std::size_t>(obs.size(), 65535));
    c.errors = std::move(errors);
    candidates.push_back(std::move(c));
  }
  // The points seen most often are the likeliest to be seen again.
  std::stable_sort(
      candidates.begin(), candidates.end(),
      [](const Candidate& x, const Candidate& y) { return x.point.views > y.point.views; });
  // The stable sort leaves points with equal view counts in root order, so the cut falls at the
  // same place for the same input.
  if (candidates.size() > settings.max_points) candidates.resize(settings.max_points);

  SiteMap& map = result.map;
  std::vector<float> all_errors;
  for (Candidate& c : candidates) {
    map.points.push_back(c.point);
    all_errors.insert(all_errors.end(), c.errors.begin(), c.errors.end());
  }
  for (const MapPhoto& p : photos) {
    MapCamera c;
    for (int i = 0; i < 3; ++i) c.centre[std::size_t(i)] = float(p.camera.centre[std::size_t(i)]);
    for (int i = 0; i < 9; ++i)
      c.rotation[std::size_t(i)] = float(p.camera.rotation[std::size_t(i)]);
    map.cameras.push_back(c);
  }
  MapQuality& q = map.quality;
  q.observations = std::uint32_t(all_errors.size());
  q.photo_width = std::uint32_t(photos.front().grey.cols);
  if (!all_errors.empty()) {
    q.mean_error = float(std::accumulate(all_errors.begin(), all_errors.end(), 0.0) /
                         double(all_errors.size()));
    q.median_error = percentile(all_errors, 0.5);
    q.p90_error = percentile(all_errors, 0.9);
  }
  // The count comes first because the median is only computed when there are errors. After that, a
  // median above 1.5 px refuses the map and one above 0.75 px, such as 1.0, only warns.
  if (map.points.size() < 100) {
    result.error = "only " + std::to_string(map.points.size()) +
                   " points agree between the photos: too few for a map (do they overlap, and "
                   "are their cameras right?)";
  } else if (q.median_error > poor_map_median_error) {
    result.error = "the photos' cameras disagree (median reprojection error " +
                   std::to_string(q.median_error) + " px)";
  } else if (q.median_error > poor_map_median_error / 2) {
    result.warnings.push_back("the photos' cameras agree only roughly (median reprojection error " +
                              std::to_string(q.median_error) + " px)");
  }
  return result;
}

}  // namespace sitemap
