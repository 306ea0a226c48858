/*
 * Turns picture files into RGBA textures, with limits on the bytes read and the pixels decoded.
 * read_picture goes through a static cache, whose callback loads the file with read_bytes and
 * hands the bytes to decode_picture. Failures come back as the string side of the variant, worded
 * for a person to read.
 */
#include "content/texture_file.hpp"

#include <fmt/format.h>
#include <stb_image.h>

#include <fstream>

#include "content/asset_cache.hpp"

namespace content {

namespace {

// stb_image's reasons are terse ("bad IHDR len"); they follow our own sentence.
std::string stb_reason() {
  // stb_image keeps just its latest failure, so call this directly after the call that failed.
  const char* why = stbi_failure_reason();
  return why ? fmt::format(" ({})", why) : std::string();
}

}  // namespace

// The size is checked before memory is taken for it, and a file of exactly `limit` bytes passes. A
// failed read leaves `out` already resized, so use it only on true.
bool read_bytes(const std::filesystem::path& file, std::uintmax_t limit,
                std::vector<unsigned char>& out, std::string& why) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) {
    why = "cannot read the file";
    return false;
  }
  if (size > limit) {
    why = fmt::format("the file is {} bytes; at most {} are read", size, limit);
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  out.resize(static_cast<std::size_t>(size));
  if (!in || !in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size))) {
    why = "cannot read the file";
    return false;
  }
  return true;
}

std::variant<engine::TexturePtr, std::string> decode_picture(std::span<const unsigned char> bytes,
                                                             std::string source) {
  // stb_image takes the length as an int; this check keeps the cast below from overflowing.
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX))
    return std::string("the picture is too large to read");
  const auto length = static_cast<int>(bytes.size());
  int width = 0;
  int height = 0;
  int channels = 0;
  // The header alone first, so that a huge picture is refused before it is decoded.
  if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels))
    return "not a picture that can be read" + stb_reason();
  if (width < 1 || height < 1 || width > engine::max_texture_side ||
      height > engine::max_texture_side) {
    return fmt::format("the picture is {}x{} pixels; textures may be 1 to {} pixels a side", width,
                       height, engine::max_texture_side);
  }
  // The final 4 asks for RGBA whatever the file holds, while `channels` still receives the file's
  // own count. Sizes must therefore use 4: a 2x3 picture gives 24 bytes.
  unsigned char* pixels =
      stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4);
  if (!pixels) return "the picture is damaged" + stb_reason();
  auto texture = std::make_shared<engine::Texture>();
  texture->source = std::move(source);
  texture->width = width;
  texture->height = height;
  texture->rgba.assign(
      pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u);
  stbi_image_free(pixels);
  return engine::TexturePtr(std::move(texture));
}

std::variant<engine::TexturePtr, std::string> read_picture(const std::filesystem::path& file,
                                                           std::string source) {
  static AssetCache<engine::Texture> cache;
  return cache.get(
      file, [&](const std::filesystem::path& f) -> std::variant<engine::TexturePtr, std::string> {
        std::vector<unsigned char> bytes;
        std::string why;
        if (!read_bytes(f, max_picture_file_bytes, bytes, why)) return why;
        return decode_picture(bytes, source);
      });
}

}  // namespace content
