/*
 * Decodes JPEG and PNG photos held in memory or in a file, with limits on their size. The
 * dimensions are first read from the header bytes alone, so an oversized picture is refused before
 * a decoder allocates its pixels. The decoded RGBA buffer is then converted or copied into a
 * cv::Mat, and failures come back as a message that starts with the given name.
 */
#include "sitemap/photo_file.hpp"

#include <cstdlib>
#include <fstream>
#include <new>
#include <opencv2/imgproc.hpp>

#include "loader/readers/picture_codecs.hpp"

namespace sitemap {

namespace {

int big_endian16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return (b[at] << 8) | b[at + 1];
}

// Widened to 64 bits so that a set top bit stays positive: 0x80000000 reads as 2147483648 and
// fails the size limit, where an int would turn negative.
std::int64_t big_endian32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return (std::int64_t(b[at]) << 24) | (std::int64_t(b[at + 1]) << 16) |
         (std::int64_t(b[at + 2]) << 8) | std::int64_t(b[at + 3]);
}

// Walks the segments from just after the two-byte start marker until a frame header gives the
// size. Each turn moves forward or returns, so damaged data cannot loop for ever.
std::optional<cv::Size> jpeg_size(const std::vector<std::uint8_t>& b) {
  std::size_t at = 2;
  while (at + 4 <= b.size()) {
    if (b[at] != 0xFF) return std::nullopt;
    const std::uint8_t marker = b[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // no length follows
      at += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // image data before a frame
    const std::size_t length = std::size_t(big_endian16(b, at + 2));
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      // The length counts its own two bytes, then one byte of precision, two of height and two of
      // width, which makes 7. The last byte read is at + 8, so the data must reach at + 9.
      if (length < 7 || at + 9 > b.size()) return std::nullopt;
      const int width = big_endian16(b, at + 7), height = big_endian16(b, at + 5);
      // A height of 0 is left to a later marker: too rare to follow, so not read.
      if (width == 0 || height == 0) return std::nullopt;
      return cv::Size(width, height);
    }
    // A length below 2 could not even cover its own field.
    if (length < 2) return std::nullopt;
    at += 2 + length;
  }
  return std::nullopt;
}

}  // namespace

std::optional<cv::Size> stored_photo_size(const std::vector<std::uint8_t>& b) {
  if (b.size() >= 4 && b[0] == 0xFF && b[1] == 0xD8) return jpeg_size(b);
  static const std::uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (b.size() >= 24 && std::equal(std::begin(png), std::end(png), b.begin()) && b[12] == 'I' &&
      b[13] == 'H' && b[14] == 'D' && b[15] == 'R') {
    const std::int64_t w = big_endian32(b, 16), h = big_endian32(b, 20);
    // With both sides at most 2^30 they fit an int, and their product fits the 64-bit pixel count
    // taken in decode_photo.
    if (w > 0 && h > 0 && w <= 1 << 30 && h <= 1 << 30) return cv::Size(int(w), int(h));
  }
  return std::nullopt;
}

PhotoDecodeResult decode_photo(const std::vector<std::uint8_t>& bytes, const std::string& name,
                               PhotoPixels pixels) {
  PhotoDecodeResult r;
  const std::optional<cv::Size> size = stored_photo_size(bytes);
  if (!size) {
    r.error = name + ": not a JPEG or PNG photo that can be read";
    return r;
  }
  if (std::int64_t(size->width) * std::int64_t(size->height) > max_photo_pixels) {
    r.error = name + ": " + std::to_string(size->width) + "x" + std::to_string(size->height) +
              " pixels, more than the " + std::to_string(max_photo_pixels / 1'000'000) +
              " megapixels a photo may have";
    return r;
  }
  // The header read above bounds the pixels; the decoder's own side bound only backs it up.
  constexpr std::uint32_t max_side = 1u << 15;
  loader::codecs::Picture decoded;
  char why[loader::codecs::reason_size] = {};
  // A size was found, so there are bytes to look at, and they begin with one of the two
  // signatures.
  const bool png = bytes[0] == 0x89;
  const loader::codecs::Status status =
      png ? loader::codecs::decode_png(bytes.data(), bytes.size(), max_side, &decoded, why)
          : loader::codecs::decode_jpeg(bytes.data(), bytes.size(), max_side, &decoded, why);
  // The decoded size is checked again because it need not equal the one found in the header.
  if (status != loader::codecs::Status::ok ||
      std::int64_t(decoded.width) * std::int64_t(decoded.height) > max_photo_pixels) {
    std::free(decoded.rgba);
    r.error = name + ": not a photo that can be read";
    return r;
  }
  try {
    // This Mat only borrows the decoder's buffer, so the result needs pixels of its own before the
    // buffer is freed. Exceptions are caught here so that the free below is always reached.
    const cv::Mat rgba(int(decoded.height), int(decoded.width), CV_8UC4, decoded.rgba);
    if (pixels == PhotoPixels::grey)
      cv::cvtColor(rgba, r.picture, cv::COLOR_RGBA2GRAY);
    else
      r.picture = rgba.clone();
  } catch (const cv::Exception&) {
    r.picture.release();
  } catch (const std::bad_alloc&) {
    r.picture.release();
  }
  std::free(decoded.rgba);
  if (r.picture.empty()) r.error = name + ": there is not enough memory to read the photo";
  return r;
}

PhotoDecodeResult decode_photo_file(const std::string& path, PhotoPixels pixels) {
  PhotoDecodeResult r;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    r.error = path + ": cannot be opened";
    return r;
  }
  std::vector<std::uint8_t> bytes;
  char chunk[1 << 16];
  // The last, short read fails but still delivers bytes, hence the gcount test. A file of 100000
  // bytes comes as 65536, then 34464, and the third read ends the loop. Checking the limit after
  // each chunk keeps the excess read to one chunk at most.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    bytes.insert(bytes.end(), chunk, chunk + in.gcount());
    if (bytes.size() > max_photo_bytes) {
      r.error = path + ": larger than " + std::to_string(max_photo_bytes >> 20) + " MB";
      return r;
    }
  }
  return decode_photo(bytes, path, pixels);
}

}  // namespace sitemap
