/*
 * Turns a photo and the camera file beside it into a grey frame with intrinsics and an RGBA copy
 * of the colours. The photo is decoded first, because its pixel size is what the camera file's
 * size and intrinsics are checked against. The first check that fails ends the read with an error,
 * so a result has passed them all.
 */
#include "sitemap/sight/camera_photo.hpp"

#include <fmt/format.h>

#include <opencv2/imgproc.hpp>

#include "sitemap/camera.hpp"
#include "sitemap/localiser.hpp"
#include "sitemap/photo_codecs.hpp"

namespace sitemap {

engine::Result<CameraPhoto> read_camera_photo(const std::string& path) {
  const cv::Mat colour = read_picture_file(path, cv::IMREAD_COLOR);
  if (colour.empty()) return engine::fail(path + ": not a photo that can be read");
  const CameraReadResult camera = read_camera_file(path + ".camera");
  if (!camera.camera) return engine::fail(camera.error);
  const Camera& c = *camera.camera;
  if (c.width != colour.cols || c.height != colour.rows)
    return engine::fail(fmt::format("{}.camera: it is for a {} x {} photo, the photo is {} x {}",
                                    path, c.width, c.height, colour.cols, colour.rows));
  if (const std::string why = implausible_intrinsics(c.intrinsics, colour.cols, colour.rows);
      !why.empty())
    return engine::fail(fmt::format("{}.camera: {}", path, why));
  cv::Mat grey;
  cv::Mat rgba;
  cv::cvtColor(colour, grey, cv::COLOR_BGR2GRAY);
  cv::cvtColor(colour, rgba, cv::COLOR_BGR2RGBA);
  CameraPhoto out;
  out.frame.width = colour.cols;
  out.frame.height = colour.rows;
  // cvtColor allocates its output without gaps between rows, so datastart to dataend spans exactly
  // width × height bytes here, and four times that for the RGBA copy below.
  out.frame.grey = std::make_shared<const std::vector<std::uint8_t>>(grey.datastart, grey.dataend);
  out.frame.fx = c.intrinsics.fx;
  out.frame.fy = c.intrinsics.fy;
  out.frame.cx = c.intrinsics.cx;
  out.frame.cy = c.intrinsics.cy;
  out.rgba.assign(rgba.datastart, rgba.dataend);
  return out;
}

}  // namespace sitemap
