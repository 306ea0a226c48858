// A photo shown to the camera, as the simulator's `camera PHOTO` reads it: the grey frame the
// localiser takes, with the intrinsics of its camera file (PHOTO.camera beside it, in the data
// sets' format), and its colours for the backdrop the shot draws behind the scene.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/result.hpp"
#include "xr/visual_localiser.hpp"

namespace sitemap {

struct CameraPhoto {
  xr::CameraFrame frame;
  std::vector<std::uint8_t> rgba;  // frame.width × frame.height × 4, top row first
};

/// Reads `path` and `path`.camera; refused ("file: message") when either cannot be read, or
/// when the camera file's size or intrinsics do not fit the photo.
engine::Result<CameraPhoto> read_camera_photo(const std::string& path);

}  // namespace sitemap
