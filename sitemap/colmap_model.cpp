/*
 * Turns a folder of photos into cameras by running the colmap program step by step through the
 * shell, then reading the text files it leaves behind. cameras_by_colmap makes the temporary
 * folder and runs the steps, which build on one another's output there; parse_colmap_model works
 * on text alone and converts poses and principal points to the convention of Camera. A failure
 * puts a message in the result's error, which callers must check before using its cameras.
 */
#include "sitemap/colmap_model.hpp"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace sitemap {

namespace {

namespace fs = std::filesystem;

// Quotes a path as one word for the shell. Nothing can be escaped inside single quotes, so a quote
// in the path closes them, adds an escaped one and opens them again: it's becomes 'it'\''s'.
std::string quoted(const fs::path& p) {
  std::string s = "'";
  for (char c : p.string()) s += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return s + "'";
}

// A file that cannot be opened gives an empty string, which parse_colmap_model then turns into an
// error.
std::string slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> data_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  }
  return lines;
}

}  // namespace

ColmapResult parse_colmap_model(const std::string& cameras_txt, const std::string& images_txt,
                                const std::string& where) {
  ColmapResult r;
  std::map<long, Camera> intrinsics;
  for (const std::string& line : data_lines(cameras_txt)) {
    std::istringstream in(line);
    long id = 0;
    std::string model;
    int w = 0, h = 0;
    std::vector<double> p;
    in >> id >> model >> w >> h;
    for (double v; in >> v;) p.push_back(v);
    Camera c;
    c.width = w;
    c.height = h;
    // colmap puts the first pixel's centre at 0.5, OpenCV at 0.
    if (model == "PINHOLE" && p.size() == 4) {
      // The middle of a picture 640 wide is 320 to colmap and 319.5 here.
      c.intrinsics = {p[0], p[1], p[2] - 0.5, p[3] - 0.5};
    } else if ((model == "SIMPLE_PINHOLE" && p.size() == 3) ||
               (model == "SIMPLE_RADIAL" && p.size() == 4 && std::abs(p[3]) < 1e-3)) {
      c.intrinsics = {p[0], p[0], p[1] - 0.5, p[2] - 0.5};
    } else {
      r.error = where + "/cameras.txt: camera " + std::to_string(id) + ": model " + model +
                " with these parameters is not read";
      return r;
    }
    intrinsics[id] = c;
  }
  const std::vector<std::string> lines = data_lines(images_txt);
  // Each image is two lines: its pose, then its 2D points (which may be an empty line, dropped
  // above only when truly empty; so read pose lines by their field count).
  for (const std::string& line : lines) {
    std::istringstream in(line);
    long id = 0, camera = 0;
    double qw, qx, qy, qz, tx, ty, tz;
    std::string name, extra;
    // A pose line has ten fields ending in the name; a line that runs out sooner, or goes on after
    // the name, is skipped.
    if (!(in >> id >> qw >> qx >> qy >> qz >> tx >> ty >> tz >> camera >> name) || (in >> extra))
      continue;
    auto k = intrinsics.find(camera);
    if (k == intrinsics.end()) {
      r.error = where + "/images.txt: image " + name + ": no camera " + std::to_string(camera);
      return r;
    }
    // The matrix below holds only for a unit quaternion. One of zero length, or with a NaN in it,
    // cannot be normalised, so its image is skipped.
    const double n = std::sqrt(qw * qw + qx * qx + qy * qy + qz * qz);
    if (!(n > 0.0)) continue;
    qw /= n, qx /= n, qy /= n, qz /= n;
    // World-to-camera rotation of the quaternion; the camera-to-world one is its transpose.
    const double R[9] = {
        1 - 2 * (qy * qy + qz * qz), 2 * (qx * qy - qw * qz),     2 * (qx * qz + qw * qy),
        2 * (qx * qy + qw * qz),     1 - 2 * (qx * qx + qz * qz), 2 * (qy * qz - qw * qx),
        2 * (qx * qz - qw * qy),     2 * (qy * qz + qw * qx),     1 - 2 * (qx * qx + qy * qy)};
    Camera c = k->second;
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) c.rotation[std::size_t(3 * i + j)] = R[3 * j + i];
    }
    // The centre is the point the world-to-camera transform sends to zero, so it is -R^T t: with
    // no rotation and t = (0, 0, 5) the camera stands at (0, 0, -5).
    const double t[3] = {tx, ty, tz};
    for (int i = 0; i < 3; ++i) {
      c.centre[std::size_t(i)] = -(R[i] * t[0] + R[3 + i] * t[1] + R[6 + i] * t[2]);
    }
    r.cameras[fs::path(name).filename().string()] = c;
  }
  if (r.cameras.size() < 2) r.error = where + ": fewer than 2 photos have cameras";
  return r;
}

ColmapResult cameras_by_colmap(const std::string& photos_dir, int max_size, bool one_camera) {
  ColmapResult r;
  if (std::system("command -v colmap >/dev/null 2>&1") != 0) {
    r.error = "colmap is not installed (scripts/setup installs it); give --cameras instead";
    return r;
  }
  // mkdtemp replaces the X's in place, so the string must be writable and holds the real path only
  // after the call.
  std::string pattern = (fs::temp_directory_path() / "plinth-map-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    r.error = "cannot make a temporary folder for colmap";
    return r;
  }
  const fs::path work = pattern;
  const fs::path db = work / "database.db";
  const fs::path log = work / "colmap.log";
  fs::create_directories(work / "sparse");
  fs::create_directories(work / "text");
  const std::string images = quoted(fs::absolute(photos_dir));
  const std::string size = std::to_string(max_size);
  // The order matters: features go into the database, the matcher adds its pairs there, the mapper
  // writes numbered models under sparse, and the converter turns model 0 into text.
  const std::vector<std::string> steps = {
      "colmap feature_extractor --database_path " + quoted(db) + " --image_path " + images +
          " --ImageReader.camera_model PINHOLE --SiftExtraction.use_gpu 0 "
          "--ImageReader.single_camera " +
          (one_camera ? "1" : "0") + " --SiftExtraction.max_image_size " + size,
      "colmap exhaustive_matcher --database_path " + quoted(db) + " --SiftMatching.use_gpu 0",
      // One camera for every photo: enough views to find its principal point too, which
      // otherwise stays at the middle and turns every query a few tenths of a degree.
      "colmap mapper --database_path " + quoted(db) + " --image_path " + images +
          " --output_path " + quoted(work / "sparse") +
          (one_camera ? " --Mapper.ba_refine_principal_point 1" : ""),
      "colmap model_converter --input_path " + quoted(work / "sparse" / "0") + " --output_path " +
          quoted(work / "text") + " --output_type TXT"};
  for (const std::string& step : steps) {
    // Headless: no display for colmap's Qt.
    const std::string command = "QT_QPA_PLATFORM=offscreen " + step + " >>" + quoted(log) + " 2>&1";
    if (std::system(command.c_str()) != 0) {
      // The search starts at 7, just past the word colmap and its space, so the message ends with
      // the subcommand, as in "colmap mapper". The folder stays, since the log is in it.
      r.error = "colmap failed: " + step.substr(0, step.find(' ', 7)) + " (its log is " +
                log.string() + ")";
      return r;
    }
  }
  r = parse_colmap_model(slurp(work / "text" / "cameras.txt"), slurp(work / "text" / "images.txt"),
                         (work / "text").string());
  // The folder goes only after a successful read, so a failure leaves its files to look at; the
  // error code keeps a failed removal from throwing and losing the cameras.
  if (r.error.empty()) {
    std::error_code ec;
    fs::remove_all(work, ec);
  }
  return r;
}

}  // namespace sitemap
