/*
 * Projects map points into a frame by a known pose and pairs each with the keypoint near its
 * landing place whose descriptor is closest. Keypoints are first sorted into a grid so that a
 * point looks at few of them; each point then picks its best keypoint, and a keypoint keeps the
 * closest point that picked it. The descriptors must have one row for each point, in the same
 * order.
 */
#include "sitemap/guided_matches.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <opencv2/core/hal/hal.hpp>

namespace sitemap {

Correspondences guided_matches(const std::vector<cv::Point3f>& points, const cv::Mat& descriptors,
                               const cv::Matx33d& K, const cv::Matx33d& R, const cv::Vec3d& t,
                               const Features& f, cv::Size frame, const GuidedMatching& settings) {
  Correspondences out;
  const int n = static_cast<int>(f.keypoints.size());
  if (n == 0 || !(settings.radius > 0.0) || frame.width <= 0 || frame.height <= 0) return out;

  // Keypoints in a grid of cells a radius wide: a point's candidates lie in its 3x3 cells.
  const double cell = std::max(1.0, std::ceil(settings.radius));
  const int columns = int(frame.width / cell) + 1;
  const int rows = int(frame.height / cell) + 1;
  std::vector<std::vector<int>> grid(std::size_t(columns) * std::size_t(rows));
  for (int i = 0; i < n; ++i) {
    const cv::Point2f p = f.keypoints[std::size_t(i)].pt;
    const int cx = int(p.x / cell), cy = int(p.y / cell);
    // The conversion to int rounds towards zero, so a keypoint at -0.5 would fall in cell 0; the
    // signs are therefore tested on the coordinates themselves.
    if (p.x >= 0 && p.y >= 0 && cx < columns && cy < rows)
      grid[std::size_t(cy) * std::size_t(columns) + std::size_t(cx)].push_back(i);
  }

  const float radius2 = float(settings.radius * settings.radius);
  // normL2Sqr_ gives squared distances, so the limits are squared too. With a ratio of 0.9, a best
  // of 8000 against 10000 passes (8000 < 8100) and 8200 does not.
  const float ratio2 = settings.ratio * settings.ratio;
  const float max2 = settings.max_distance * settings.max_distance;
  std::vector<int> point_of(std::size_t(n), -1);
  std::vector<float> distance_of(std::size_t(n), std::numeric_limits<float>::max());
  const int length = descriptors.cols;
  for (std::size_t j = 0; j < points.size(); ++j) {
    const cv::Vec3d X = R * cv::Vec3d(points[j].x, points[j].y, points[j].z) + t;
    if (!(X[2] > 0.0)) continue;
    const double u = K(0, 0) * X[0] / X[2] + K(0, 2);
    const double v = K(1, 1) * X[1] / X[2] + K(1, 2);
    if (!(u >= 0.0 && v >= 0.0 && u < frame.width && v < frame.height)) continue;
    const int cx = int(u / cell), cy = int(v / cell);
    const float* dj = descriptors.ptr<float>(int(j));
    // With a single candidate the second stays at the largest float, so the ratio test passes and
    // the distance limit alone decides.
    float best = std::numeric_limits<float>::max(), second = best;
    int best_i = -1;
    for (int y = std::max(0, cy - 1); y <= std::min(rows - 1, cy + 1); ++y) {
      for (int x = std::max(0, cx - 1); x <= std::min(columns - 1, cx + 1); ++x) {
        for (int i : grid[std::size_t(y) * std::size_t(columns) + std::size_t(x)]) {
          const cv::Point2f p = f.keypoints[std::size_t(i)].pt;
          const float du = p.x - float(u), dv = p.y - float(v);
          if (du * du + dv * dv > radius2) continue;
          const float d = cv::hal::normL2Sqr_(f.descriptors.ptr<float>(i), dj, length);
          if (d < best) {
            second = best;
            best = d;
            best_i = i;
          } else if (d < second) {
            second = d;
          }
        }
      }
    }
    if (best_i < 0 || !(best <= max2) || !(best < ratio2 * second)) continue;
    // On equal distances the earlier map point keeps the keypoint.
    if (best < distance_of[std::size_t(best_i)]) {
      distance_of[std::size_t(best_i)] = best;
      point_of[std::size_t(best_i)] = int(j);
    }
  }
  for (int i = 0; i < n; ++i) {
    if (point_of[std::size_t(i)] < 0) continue;
    out.image.push_back(f.keypoints[std::size_t(i)].pt);
    out.world.push_back(points[std::size_t(point_of[std::size_t(i)])]);
  }
  return out;
}

}  // namespace sitemap
