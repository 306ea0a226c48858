#include "loader/readers/font_file.hpp"

#include <stb_truetype.h>

#include <cstdint>
#include <vector>

#include "loader/readers/asset_cache.hpp"
#include "loader/readers/texture_file.hpp"

namespace loader {

namespace {

std::uint32_t big_endian(const std::vector<unsigned char>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
  return v;
}

// stb_truetype is given no length and trusts the table directory: check that every table it
// may read lies inside the file, and that the ones it needs are there.
bool tables_inside(const std::vector<unsigned char>& ttf, std::size_t start) {
  if (start + 12 > ttf.size()) return false;
  const std::size_t tables = big_endian(ttf, start + 4, 2);
  if (start + 12 + tables * 16 > ttf.size()) return false;
  int needed = 0;
  for (std::size_t i = 0; i < tables; ++i) {
    const std::size_t record = start + 12 + i * 16;
    const std::uint64_t offset = big_endian(ttf, record + 8, 4);
    const std::uint64_t length = big_endian(ttf, record + 12, 4);
    if (offset + length > ttf.size()) return false;
    const std::string tag(ttf.begin() + static_cast<std::ptrdiff_t>(record),
                          ttf.begin() + static_cast<std::ptrdiff_t>(record + 4));
    for (const char* t : {"cmap", "head", "hhea", "hmtx", "loca", "glyf"}) needed += tag == t;
  }
  return needed == 6;
}

}  // namespace

std::filesystem::path system_font_folder() {
  return "/usr/share/fonts/truetype/dejavu";
}

engine::Result<engine::FontPtr> read_font(const std::filesystem::path& file, std::string source) {
  static AssetCache<engine::Font> cache;
  return cache.get(file, [&](const std::filesystem::path& f) -> engine::Result<engine::FontPtr> {
    auto font = std::make_shared<engine::Font>();
    font->source = source;
    auto bytes = read_bytes(f, max_font_file_bytes);
    if (!bytes) return bytes.failure();
    font->ttf = std::move(*bytes);
    // stb_truetype trusts the tables it is given; check the ones it reads before it does.
    const int offset = stbtt_GetFontOffsetForIndex(font->ttf.data(), 0);
    stbtt_fontinfo info;
    if (font->ttf.size() < 12 || offset < 0 ||
        !tables_inside(font->ttf, static_cast<std::size_t>(offset)) ||
        !stbtt_InitFont(&info, font->ttf.data(), offset) || info.numGlyphs <= 0)
      return engine::fail("not a TrueType font");
    return engine::FontPtr(std::move(font));
  });
}

}  // namespace loader
