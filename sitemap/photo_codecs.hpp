// OpenCV's picture files, through its codecs library opened on first use: that library brings
// about a hundred more (image formats the site maps never read), whose loading was most of the
// start of every plinth command, the ones that read no photo too.
#pragma once

#include <cstdint>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>  // the flags; its functions are reached through the calls below
#include <string>
#include <vector>

namespace sitemap {

/// cv::imread: empty when the file cannot be read as a picture, or the codecs cannot be opened.
cv::Mat read_picture_file(const std::string& path, int flags);

/// cv::imencode to PNG: empty when the codecs cannot be opened or the encoding fails.
std::vector<std::uint8_t> encode_png(const cv::Mat& image);

}  // namespace sitemap
