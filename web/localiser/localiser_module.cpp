// The phone's localiser: the site map's localiser of the native build (sitemap/sight), in a
// module of its own that the page runs in a Web Worker (site/localiser_worker.js), fetched only
// when an AR scene with a site map opens. The worker hands it the map's bytes once, then each
// frame's RGBA pixels with their intrinsics, and posts back what it answers. One buffer, grown
// as needed, carries the bytes in; nothing is kept between frames but the map.
#include <emscripten.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "sitemap/sight/map_localiser.hpp"

namespace {

// Where the maps are written for the localiser to read, as the content folder holds them.
const std::filesystem::path maps_root = "/content";
constexpr int max_map_bytes = 32 << 20;
constexpr int max_frame_side = 4096;

std::vector<std::uint8_t> buffer;
std::unique_ptr<sitemap::MapLocaliser> localiser;
std::string why;
// found, inliers, centre (3), rotation by rows (9), milliseconds.
double answer[15];

bool plain_name(const std::string& name) {
  if (name.empty() || name.size() > 200 || name.front() == '/') return false;
  for (const auto& part : std::filesystem::path(name))
    if (part == ".." || part == ".") return false;
  return true;
}

}  // namespace

extern "C" {

/// A buffer of at least `bytes` for the worker to write the next map or frame into.
EMSCRIPTEN_KEEPALIVE std::uint8_t* plinth_localiser_buffer(int bytes) {
  if (bytes <= 0 || bytes > max_map_bytes) return nullptr;
  buffer.resize(static_cast<std::size_t>(bytes));
  return buffer.data();
}

/// The map `name` (as the AR location names it) is the buffer's first `size` bytes. 1 when it
/// is kept; 0 with the reason (plinth_localiser_why) when not.
EMSCRIPTEN_KEEPALIVE int plinth_localiser_map(const char* name, int size) {
  const std::string n = name ? name : "";
  if (!plain_name(n) || size <= 0 || static_cast<std::size_t>(size) > buffer.size()) {
    why = n + ": not a site map's name, or no bytes";
    return 0;
  }
  std::error_code error;
  std::filesystem::create_directories((maps_root / n).parent_path(), error);
  std::ofstream out(maps_root / n, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(buffer.data()), size);
  if (!out) {
    why = n + ": cannot be kept";
    return 0;
  }
  out.close();
  // A new localiser reads the map afresh: one read before, good or bad, is forgotten.
  localiser = std::make_unique<sitemap::MapLocaliser>(maps_root);
  return 1;
}

/// Localises the frame in the buffer (`width` x `height` RGBA, top row first) against `name`.
/// Returns the answer's 15 numbers; when not found, plinth_localiser_why says why.
EMSCRIPTEN_KEEPALIVE const double* plinth_localiser_locate(const char* name, int width, int height,
                                                           double fx, double fy, double cx,
                                                           double cy) {
  const double start = emscripten_get_now();
  for (double& a : answer) a = 0.0;
  const std::size_t pixels = static_cast<std::size_t>(width > 0 ? width : 0) *
                             static_cast<std::size_t>(height > 0 ? height : 0);
  if (!localiser) {
    why = "no site map yet";
  } else if (width <= 0 || height <= 0 || width > max_frame_side || height > max_frame_side ||
             pixels * 4 > buffer.size()) {
    why = "the frame's size does not fit its pixels";
  } else {
    const cv::Mat rgba(height, width, CV_8UC4, buffer.data());
    cv::Mat grey;
    cv::cvtColor(rgba, grey, cv::COLOR_RGBA2GRAY);
    xr::CameraFrame frame;
    frame.width = width;
    frame.height = height;
    frame.grey = std::make_shared<const std::vector<std::uint8_t>>(grey.datastart, grey.dataend);
    frame.fx = fx;
    frame.fy = fy;
    frame.cx = cx;
    frame.cy = cy;
    const xr::FramePose pose = localiser->locate(name ? name : "", frame);
    why = pose.why;
    answer[0] = pose.found ? 1.0 : 0.0;
    answer[1] = pose.inliers;
    for (std::size_t i = 0; i < 3; ++i) answer[2 + i] = pose.centre[i];
    for (std::size_t i = 0; i < 9; ++i) answer[5 + i] = pose.rotation[i];
  }
  answer[14] = emscripten_get_now() - start;
  return answer;
}

EMSCRIPTEN_KEEPALIVE const char* plinth_localiser_why() {
  return why.c_str();
}

}  // extern "C"
