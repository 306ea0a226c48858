#include "loader/readers/texture_file.hpp"

#include <fmt/format.h>
#include <stb_image.h>

#include <algorithm>
#include <fstream>
#include <string_view>

#include "loader/readers/asset_cache.hpp"

namespace loader {

namespace {

// stb_image's reasons are terse ("bad IHDR len"); they follow our own sentence.
std::string stb_reason() {
  const char* why = stbi_failure_reason();
  return why ? fmt::format(" ({})", why) : std::string();
}

// A PNG's size from its header chunk; false when the bytes are no PNG. stb_image refuses a
// side of 0 with a reason that does not say the size, so the size is read here first.
bool png_size(std::span<const unsigned char> b, std::uint32_t& width, std::uint32_t& height) {
  static constexpr unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (b.size() < 24 || !std::equal(std::begin(signature), std::end(signature), b.begin()) ||
      std::string_view(reinterpret_cast<const char*>(b.data() + 12), 4) != "IHDR")
    return false;
  auto word = [&](std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
           (std::uint32_t{b[at + 2]} << 8) | std::uint32_t{b[at + 3]};
  };
  width = word(16);
  height = word(20);
  return true;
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
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX))
    return engine::fail("the picture is too large to read");
  const auto length = static_cast<int>(bytes.size());
  int width = 0;
  int height = 0;
  int channels = 0;
  // The header alone first, so that a huge picture is refused before it is decoded.
  std::uint32_t png_width = 0;
  std::uint32_t png_height = 0;
  if (png_size(bytes, png_width, png_height) &&
      (!usable_side(png_width) || !usable_side(png_height)))
    return engine::fail(size_refusal(png_width, png_height));
  if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels))
    return engine::fail("not a picture that can be read" + stb_reason());
  if (!usable_side(static_cast<std::uint64_t>(std::max(width, 0))) ||
      !usable_side(static_cast<std::uint64_t>(std::max(height, 0))))
    return engine::fail(
        size_refusal(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height)));
  unsigned char* pixels =
      stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4);
  if (!pixels) return engine::fail("the picture is damaged" + stb_reason());
  auto texture = std::make_shared<engine::Texture>();
  texture->source = std::move(source);
  texture->width = width;
  texture->height = height;
  texture->rgba.assign(
      pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u);
  stbi_image_free(pixels);
  return engine::TexturePtr(std::move(texture));
}

engine::Result<engine::TexturePtr> read_picture(const std::filesystem::path& file,
                                                std::string source) {
  static AssetCache<engine::Texture> cache;
  return cache.get(file, [&](const std::filesystem::path& f) -> engine::Result<engine::TexturePtr> {
    auto bytes = read_bytes(f, max_picture_file_bytes);
    if (!bytes) return bytes.failure();
    return decode_picture(*bytes, source);
  });
}

}  // namespace loader
