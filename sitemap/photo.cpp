#include "sitemap/photo.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "loader/readers/picture_codecs.hpp"

namespace sitemap {

namespace {

bool starts_with(const std::vector<unsigned char>& bytes, const char* magic, std::size_t n) {
  return bytes.size() >= n && std::memcmp(bytes.data(), magic, n) == 0;
}

}  // namespace

double resize_to_width(cv::Mat& grey, int width) {
  if (width <= 0 || grey.empty() || width == grey.cols) return 1.0;
  const double factor = double(width) / grey.cols;
  const int height = std::max(1, int(std::lround(grey.rows * factor)));
  cv::Mat out;
  cv::resize(grey, out, cv::Size(width, height), 0, 0,
             factor < 1.0 ? cv::INTER_AREA : cv::INTER_LINEAR);
  grey = out;
  // The height was rounded: the factor is the width's, as the intrinsics scale by it.
  return factor;
}

ColourPhotoResult read_colour_photo(const std::string& path) {
  ColourPhotoResult r;
  const auto refuse = [&](const std::string& why) {
    r.error = path + ": " + why;
    return r;
  };
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return refuse("not a photo that can be read");
  const std::streamoff size = in.tellg();
  if (size <= 0) return refuse("not a photo that can be read (the file is empty)");
  if (size > max_photo_file_bytes)
    return refuse("the file is " + std::to_string(size) + " bytes; at most " +
                  std::to_string(max_photo_file_bytes) + " are read");
  std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
    return refuse("not a photo that can be read");
  const bool png = starts_with(bytes, "\x89PNG", 4);
  if (!png && !starts_with(bytes, "\xFF\xD8", 2))
    return refuse("not a photo that can be read (not a PNG or JPEG)");
  loader::codecs::Picture picture;
  char why[loader::codecs::reason_size] = {};
  const auto side = static_cast<std::uint32_t>(max_photo_side);
  const loader::codecs::Status status =
      png ? loader::codecs::decode_png(bytes.data(), bytes.size(), side, &picture, why)
          : loader::codecs::decode_jpeg(bytes.data(), bytes.size(), side, &picture, why);
  if (status == loader::codecs::Status::bad_size)
    return refuse("the photo is " + std::to_string(picture.width) + " x " +
                  std::to_string(picture.height) + " pixels; a side of 1 to " +
                  std::to_string(max_photo_side) + " is read");
  if (status != loader::codecs::Status::ok) return refuse(std::string(why));
  const cv::Mat wrapped(static_cast<int>(picture.height), static_cast<int>(picture.width), CV_8UC4,
                        picture.rgba);
  try {
    r.rgba = wrapped.clone();
  } catch (const cv::Exception&) {
    r.rgba.release();
  } catch (const std::bad_alloc&) {
    r.rgba.release();
  }
  std::free(picture.rgba);
  if (r.rgba.empty()) return refuse("there is not enough memory to read the photo");
  return r;
}

PhotoReadResult read_photo(const std::string& path, int width) {
  PhotoReadResult r;
  ColourPhotoResult colour = read_colour_photo(path);
  if (colour.rgba.empty()) {
    r.error = colour.error;
    return r;
  }
  cv::cvtColor(colour.rgba, r.grey, cv::COLOR_RGBA2GRAY);
  r.factor = resize_to_width(r.grey, width);
  return r;
}

}  // namespace sitemap
