// The faces of the fonts a frame draws and their glyph atlases, one per pixel size, with the GL
// textures of the atlas pages, uploaded again when a page gained glyphs.
#pragma once

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "render/font_face.hpp"
#include "render/gl.hpp"
#include "render/glyph_atlas.hpp"

namespace render {

class TextCache {
 public:
  TextCache() = default;
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  FontFace& face(const engine::FontPtr& font);
  GlyphAtlas& atlas(const engine::FontPtr& font, int em_pixels);
  /// The GL texture of an atlas page, brought up to date with the page.
  GLuint page_texture(const GlyphAtlas& atlas, int page);

  /// Frees what belongs to fonts that nothing but this cache holds any more.
  void sweep();

 private:
  struct PageTexture {
    GLuint name = 0;
    std::uint64_t revision = 0;
  };
  struct Sized {
    std::unique_ptr<GlyphAtlas> atlas;
    std::vector<PageTexture> pages;
  };
  struct Entry {
    std::unique_ptr<FontFace> face;  // holds the font
    std::map<int, Sized> sizes;
  };

  Entry& entry(const engine::FontPtr& font);
  static void free_entry(Entry& entry);

  std::unordered_map<const engine::Font*, Entry> fonts_;
  std::unordered_map<const GlyphAtlas*, Sized*> by_atlas_;
};

}  // namespace render
