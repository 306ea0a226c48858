/*
 * Makes faces and atlases on first request and keeps them by font and pixel size. page_texture
 * finds its textures through by_atlas_, so it works only for atlases that atlas() handed out.
 */
#include "render/text_cache.hpp"

namespace render {

TextCache::~TextCache() {
  for (auto& [key, e] : fonts_) free_entry(e);
}

TextCache::Entry& TextCache::entry(const engine::FontPtr& font) {
  Entry& e = fonts_[font.get()];
  if (!e.face) e.face = std::make_unique<FontFace>(font);
  return e;
}

FontFace& TextCache::face(const engine::FontPtr& font) {
  return *entry(font).face;
}

GlyphAtlas& TextCache::atlas(const engine::FontPtr& font, int em_pixels) {
  Entry& e = entry(font);
  Sized& sized = e.sizes[em_pixels];
  if (!sized.atlas) {
    sized.atlas = std::make_unique<GlyphAtlas>(*e.face, static_cast<float>(em_pixels));
    // The pointer stays valid as both maps keep their elements in place when they grow.
    by_atlas_[sized.atlas.get()] = &sized;
  }
  return *sized.atlas;
}

GLuint TextCache::page_texture(const GlyphAtlas& atlas, int page) {
  Sized& sized = *by_atlas_.at(&atlas);
  const auto index = static_cast<std::size_t>(page);
  if (sized.pages.size() <= index) sized.pages.resize(index + 1);
  PageTexture& t = sized.pages[index];
  const GlyphAtlas::Page& source = atlas.pages()[index];
  // An unchanged page costs no upload; a new revision sends the whole page again.
  if (t.name && t.revision == source.revision) return t.name;
  if (!t.name) glGenTextures(1, &t.name);
  glBindTexture(GL_TEXTURE_2D, t.name);
  // Rows hold one byte per texel without padding; GL's default of 4 is restored afterwards.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, GlyphAtlas::page_size, GlyphAtlas::page_size, 0, GL_RED,
               GL_UNSIGNED_BYTE, source.coverage.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  t.revision = source.revision;
  return t.name;
}

void TextCache::free_entry(Entry& e) {
  for (auto& [size, sized] : e.sizes)
    for (PageTexture& t : sized.pages)
      if (t.name) glDeleteTextures(1, &t.name);
}

void TextCache::sweep() {
  for (auto it = fonts_.begin(); it != fonts_.end();) {
    // The face holds one reference itself, so a count of 1 means nobody else does.
    if (it->second.face->font().use_count() > 1) {
      ++it;
      continue;
    }
    // The atlas addresses are the keys, so they go before the atlases are destroyed.
    for (auto& [size, sized] : it->second.sizes) by_atlas_.erase(sized.atlas.get());
    free_entry(it->second);
    it = fonts_.erase(it);
  }
}

}  // namespace render
