// Cameras in the data sets' convention: K, then the camera-to-world rotation R (its columns are
// the camera's axes: x right, y down, z forward) and the centre t; a world point X projects to
// K * R^T * (X - t).
#pragma once

#include <array>
#include <optional>
#include <string>

namespace sitemap {

struct Intrinsics {
  double fx = 0.0;
  double fy = 0.0;
  double cx = 0.0;
  double cy = 0.0;
};

/// The intrinsics of the same camera with its picture resized by `factor` (pixel centres kept).
Intrinsics scaled(const Intrinsics& k, double factor);

struct Camera {
  Intrinsics intrinsics;
  std::array<double, 9> rotation{1, 0, 0, 0, 1, 0, 0, 0, 1};  ///< camera-to-world, rows
  std::array<double, 3> centre{};
  int width = 0;
  int height = 0;
};

struct CameraReadResult {
  std::optional<Camera> camera;
  std::string error;  ///< "file: place: message"
};

/// Parses a NAME.jpg.camera file's text: 3 rows of K, a row of distortion, 3 rows of R, t,
/// then width and height.
CameraReadResult parse_camera(const std::string& text, const std::string& file);
CameraReadResult read_camera_file(const std::string& path);

/// The text of a camera file for `c`, which parse_camera reads back to the same numbers.
std::string camera_file_text(const Camera& c);

}  // namespace sitemap
