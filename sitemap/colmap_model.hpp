// Cameras found by structure from motion: Debian's colmap run on the CPU, headless, in a
// temporary folder, and its text model read back. The cameras are in colmap's own frame and
// scale, which the map's anchor and scale then place.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "sitemap/camera.hpp"

namespace sitemap {

struct ColmapResult {
  std::map<std::string, Camera> cameras;  ///< by photo file name
  std::string error;
  std::vector<std::string> warnings;
};

/// Runs colmap over the photos of `photos_dir`, its features at most `max_size` pixels a side;
/// `one_camera` when one camera took them all, so that its intrinsics are found once.
ColmapResult cameras_by_colmap(const std::string& photos_dir, int max_size, bool one_camera);

/// Reads colmap's cameras.txt and images.txt (PINHOLE, SIMPLE_PINHOLE or the radial models
/// with no distortion left); `where` names them in errors.
ColmapResult parse_colmap_model(const std::string& cameras_txt, const std::string& images_txt,
                                const std::string& where);

}  // namespace sitemap
