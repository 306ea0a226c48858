#include "loader/readers/font_file.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "loader/readers/asset_cache.hpp"
#include "loader/readers/texture_file.hpp"

namespace loader {

namespace {

// FreeType is made for fonts from anywhere; a face it opens is one the renderer can draw
// from, glyph by glyph, each read refusing what it cannot read.
engine::Result<void> check_font(const std::vector<unsigned char>& ttf) {
  if (ttf.size() < 12) return engine::fail("not a TrueType font");
  // A table directory that runs past the file's end is damaged; one FreeType build reads what it
  // can of it and another refuses it, so neither decides.
  const bool collection = std::equal(ttf.begin(), ttf.begin() + 4, "ttcf");
  const std::size_t tables = static_cast<std::size_t>(ttf[4]) << 8 | ttf[5];
  if (!collection && 12 + 16 * tables > ttf.size())
    return engine::fail("not a TrueType font: its table directory runs past the file's end");
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return engine::fail("fonts cannot be read here");
  std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)> held(library, FT_Done_FreeType);
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, ttf.data(), static_cast<FT_Long>(ttf.size()), 0, &face) != 0)
    return engine::fail("not a TrueType font");
  const bool usable = FT_IS_SFNT(face) && FT_IS_SCALABLE(face) && face->num_glyphs > 0 &&
                      face->units_per_EM > 0 && face->charmap != nullptr;
  FT_Done_Face(face);
  if (!usable) return engine::fail("not a TrueType font");
  return {};
}

}  // namespace

std::filesystem::path system_font_folder() {
  return "/usr/share/fonts/truetype/dejavu";
}

engine::Result<engine::FontPtr> decode_font(std::vector<unsigned char> ttf, std::string source) {
  if (auto checked = check_font(ttf); !checked) return checked.failure();
  auto font = std::make_shared<engine::Font>();
  font->source = std::move(source);
  font->ttf = std::move(ttf);
  return engine::FontPtr(std::move(font));
}

engine::Result<engine::FontPtr> read_font(const std::filesystem::path& file, std::string source) {
  static AssetCache<engine::Font> cache;
  return cache.get(file, [&](const std::filesystem::path& f) -> engine::Result<engine::FontPtr> {
    auto bytes = read_bytes(f, max_font_file_bytes);
    if (!bytes) return bytes.failure();
    return decode_font(std::move(*bytes), source);
  });
}

}  // namespace loader
