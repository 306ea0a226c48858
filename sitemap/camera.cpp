/*
 * Reads and writes a camera as 26 plain numbers, and rescales intrinsics for a resized image.
 * read_camera_file loads the text and parse_camera checks it block by block; the first fault ends
 * the parse with no camera and a message that names the file and the place. camera_file_text
 * writes the numbers in the order parse_camera expects.
 */
#include "sitemap/camera.hpp"

#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace sitemap {

Intrinsics scaled(const Intrinsics& k, double factor) {
  // Pixel centres lie on whole coordinates, so the image's edge is at -0.5; the half pixel is
  // added before scaling and taken off after. Halving a 200-pixel width moves a middle of 99.5 to
  // 49.5.
  return {k.fx * factor, k.fy * factor, (k.cx + 0.5) * factor - 0.5, (k.cy + 0.5) * factor - 0.5};
}

CameraReadResult parse_camera(const std::string& text, const std::string& file) {
  std::istringstream in(text);
  std::vector<double> v;
  std::string word;
  // 9 of K, 3 of distortion, 9 of R, 3 of t, width and height.
  constexpr std::size_t expected = 26;
  while (in >> word) {
    if (v.size() == expected) return {std::nullopt, file + ": end: more than 26 numbers"};
    char* end = nullptr;
    const double d = std::strtod(word.c_str(), &end);
    // The whole word must be used up, so "12px" is refused, and so is a number that overflows to
    // infinity.
    if (end != word.c_str() + word.size() || !std::isfinite(d))
      return {std::nullopt, file + ": number " + std::to_string(v.size() + 1) + ": \"" + word +
                                "\" is not a number"};
    v.push_back(d);
  }
  if (v.size() != expected)
    return {std::nullopt, file + ": end: " + std::to_string(v.size()) + " numbers, not 26"};
  Camera c;
  c.intrinsics = {v[0], v[4], v[2], v[5]};
  if (!(c.intrinsics.fx > 0.0 && c.intrinsics.fy > 0.0) || v[1] != 0.0 || v[3] != 0.0 ||
      v[6] != 0.0 || v[7] != 0.0 || v[8] != 1.0)
    return {std::nullopt, file + ": K: not a camera matrix with positive focal lengths"};
  if (v[9] != 0.0 || v[10] != 0.0 || v[11] != 0.0)
    return {std::nullopt, file + ": distortion: only undistorted photos are read"};
  for (int i = 0; i < 9; ++i) c.rotation[std::size_t(i)] = v[std::size_t(12 + i)];
  for (int i = 0; i < 3; ++i) c.centre[std::size_t(i)] = v[std::size_t(21 + i)];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      // Columns i and j of the row-major matrix: each must have length 1 and be perpendicular to
      // the other two, within 0.001.
      double dot = 0.0;
      for (int k = 0; k < 3; ++k)
        dot += c.rotation[std::size_t(3 * k + i)] * c.rotation[std::size_t(3 * k + j)];
      if (std::abs(dot - (i == j ? 1.0 : 0.0)) > 1.0e-3)
        return {std::nullopt, file + ": R: not a rotation"};
    }
  }
  const double w = v[24];
  const double h = v[25];
  if (!(w >= 1.0 && h >= 1.0 && w <= 100000.0 && h <= 100000.0) || w != std::floor(w) ||
      h != std::floor(h))
    return {std::nullopt, file + ": size: not a width and height in pixels"};
  c.width = int(w);
  c.height = int(h);
  return {c, {}};
}

CameraReadResult read_camera_file(const std::string& path) {
  std::ifstream in(path);
  if (!in) return {std::nullopt, path + ": cannot be opened"};
  std::string text;
  // A camera file is a few lines; anything much longer is not one.
  text.resize(4096);
  in.read(text.data(), std::streamsize(text.size()));
  text.resize(std::size_t(in.gcount()));
  // The end of the file is only noticed when the read comes up short, so the longest file accepted
  // is 4095 bytes.
  if (!in.eof()) return {std::nullopt, path + ": end: too long for a camera file"};
  return parse_camera(text, path);
}

std::string camera_file_text(const Camera& c) {
  std::ostringstream out;
  // 17 significant digits are enough for a double to come back unchanged when it is parsed.
  out.precision(17);
  const Intrinsics& k = c.intrinsics;
  out << k.fx << " 0 " << k.cx << "\n0 " << k.fy << " " << k.cy << "\n0 0 1\n0 0 0\n";
  for (int i = 0; i < 3; ++i)
    out << c.rotation[std::size_t(3 * i)] << " " << c.rotation[std::size_t(3 * i + 1)] << " "
        << c.rotation[std::size_t(3 * i + 2)] << "\n";
  out << c.centre[0] << " " << c.centre[1] << " " << c.centre[2] << "\n";
  out << c.width << " " << c.height << "\n";
  return out.str();
}

}  // namespace sitemap
