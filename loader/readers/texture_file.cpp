#include "loader/readers/texture_file.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string_view>

#include "loader/readers/asset_cache.hpp"
#include "loader/readers/picture_codecs.hpp"

namespace loader {

namespace {

constexpr unsigned char png_signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr unsigned char jpeg_signature[] = {0xFF, 0xD8, 0xFF};

bool starts_with(std::span<const unsigned char> b, std::span<const unsigned char> prefix) {
  return b.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), b.begin());
}

// A PNG's size from its header chunk; false when the header chunk is not where it belongs.
// libpng refuses a side of 0 with a reason that does not say the size, so it is read here first.
bool png_size(std::span<const unsigned char> b, std::uint32_t& width, std::uint32_t& height) {
  if (b.size() < 24 || std::string_view(reinterpret_cast<const char*>(b.data() + 12), 4) != "IHDR")
    return false;
  auto word = [&](std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
           (std::uint32_t{b[at + 2]} << 8) | std::uint32_t{b[at + 3]};
  };
  width = word(16);
  height = word(20);
  return true;
}

// A baseline or progressive JPEG's size from its frame header, walking the segments before it;
// false when there is none before the scan data.
bool jpeg_size(std::span<const unsigned char> b, std::uint32_t& width, std::uint32_t& height) {
  std::size_t at = 2;  // past the start of image
  while (at + 4 <= b.size()) {
    if (b[at] != 0xFF) return false;
    const unsigned char marker = b[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // no length
      at += 2;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) return false;  // scan or end before any frame
    const std::size_t length = (std::size_t{b[at + 2]} << 8) | b[at + 3];
    if (length < 2) return false;
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (length < 7 || at + 9 > b.size()) return false;
      height = (std::uint32_t{b[at + 5]} << 8) | b[at + 6];
      width = (std::uint32_t{b[at + 7]} << 8) | b[at + 8];
      return true;
    }
    at += 2 + length;
  }
  return false;
}

std::string size_refusal(std::uint64_t width, std::uint64_t height) {
  return fmt::format("the picture is {}x{} pixels; textures may be 1 to {} pixels a side", width,
                     height, engine::max_texture_side);
}

bool usable_side(std::uint64_t side) {
  return side >= 1 && side <= static_cast<std::uint64_t>(engine::max_texture_side);
}

}  // namespace

engine::Result<std::vector<unsigned char>> read_bytes(const std::filesystem::path& file,
                                                      std::uintmax_t limit) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) return engine::fail("cannot read the file");
  if (size > limit)
    return engine::fail(fmt::format("the file is {} bytes; at most {} are read", size, limit));
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> out(static_cast<std::size_t>(size));
  if (!in || !in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size)))
    return engine::fail("cannot read the file");
  return out;
}

engine::Result<engine::TexturePtr> decode_picture(std::span<const unsigned char> bytes,
                                                  std::string source) {
  // Only the two formats whose decoders are made for files from anyone: every other is refused
  // by its first bytes, before any decoder sees it.
  const bool png = starts_with(bytes, png_signature);
  if (!png && !starts_with(bytes, jpeg_signature)) return engine::fail("not a PNG or JPEG picture");
  std::uint32_t png_width = 0;
  std::uint32_t png_height = 0;
  if (png && png_size(bytes, png_width, png_height) &&
      (!usable_side(png_width) || !usable_side(png_height)))
    return engine::fail(size_refusal(png_width, png_height));
  codecs::Picture picture;
  char why[codecs::reason_size] = {};
  const auto max_side = static_cast<std::uint32_t>(engine::max_texture_side);
  const codecs::Status status =
      png ? codecs::decode_png(bytes.data(), bytes.size(), max_side, &picture, why)
          : codecs::decode_jpeg(bytes.data(), bytes.size(), max_side, &picture, why);
  if (status == codecs::Status::bad_size)
    return engine::fail(size_refusal(picture.width, picture.height));
  if (status != codecs::Status::ok) return engine::fail(std::string(why));
  // The pixels move into the texture; allocation failure there is a refusal too.
  const std::size_t count = std::size_t{picture.width} * picture.height * 4u;
  std::shared_ptr<engine::Texture> texture;
  try {
    texture = std::make_shared<engine::Texture>();
    texture->rgba.assign(picture.rgba, picture.rgba + count);
  } catch (const std::bad_alloc&) {
    std::free(picture.rgba);
    return engine::fail("there is not enough memory to read the picture");
  }
  std::free(picture.rgba);
  texture->source = std::move(source);
  texture->width = static_cast<int>(picture.width);
  texture->height = static_cast<int>(picture.height);
  return engine::TexturePtr(std::move(texture));
}

engine::Result<engine::TexturePtr> read_picture(const std::filesystem::path& file,
                                                std::string source) {
  static AssetCache<engine::Texture> cache;
  return cache.get(file, [&](const std::filesystem::path& f) -> engine::Result<engine::TexturePtr> {
    auto bytes = read_bytes(f, max_picture_file_bytes);
    if (!bytes) return bytes.failure();
    return read_picture_lazily(std::move(*bytes), source);
  });
}

engine::Result<engine::TexturePtr> read_picture_lazily(std::vector<unsigned char> bytes,
                                                       std::string source) {
  // A picture whose header gives a usable size keeps its file's bytes and is decoded when first
  // drawn; any other is decoded now, so that it is refused now, for the reason the decoder
  // gives.
  const std::span<const unsigned char> b(bytes);
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  const bool sized = starts_with(b, png_signature)    ? png_size(b, width, height)
                     : starts_with(b, jpeg_signature) ? jpeg_size(b, width, height)
                                                      : false;
  if (!sized || !usable_side(width) || !usable_side(height))
    return decode_picture(bytes, std::move(source));
  std::shared_ptr<engine::Texture> texture;
  try {
    texture = std::make_shared<engine::Texture>();
  } catch (const std::bad_alloc&) {
    return engine::fail("there is not enough memory to read the picture");
  }
  texture->source = source;
  texture->width = static_cast<int>(width);
  texture->height = static_cast<int>(height);
  texture->pending = [bytes = std::move(bytes), source = std::move(source), width,
                      height](std::vector<std::uint8_t>& rgba) -> std::string {
    const std::size_t count = std::size_t{width} * height * 4u;
    auto decoded = decode_picture(bytes, source);
    std::string why;
    if (decoded && static_cast<std::uint32_t>((*decoded)->width) == width &&
        static_cast<std::uint32_t>((*decoded)->height) == height) {
      rgba = std::move((*decoded)->rgba);
    } else {
      why = decoded ? "the picture's size differs from its header's" : decoded.error().message;
      rgba.assign(count, 0);
    }
    return why;
  };
  return engine::TexturePtr(std::move(texture));
}

}  // namespace loader
