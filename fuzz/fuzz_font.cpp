// Fuzzes fonts from anyone as the renderer meets them: the bytes checked as a font is loaded,
// then, for a font that loads, a text of several scripts shaped and laid out in a narrow rect
// (lines broken inside words, a line of Hebrew, Latin, numbers and Arabic in visual order) and
// every glyph it places drawn into the glyph atlas at two sizes. A refusal says why; a glyph in the
// atlas lies inside its page.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/fuzz_verdict.hpp"
#include "loader/readers/font_file.hpp"
#include "render/font_face.hpp"
#include "render/glyph_atlas.hpp"
#include "render/text_layout.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto font = loader::decode_font(std::vector<unsigned char>(data, data + size), "fuzz.ttf");
  if (!font) {
    if (font.error().message.empty()) std::abort();
    fuzz::refuse(font.error().message);
    return 0;
  }
  const render::FontFace face(*font);
  static constexpr const char* text =
      "Quai AV fi ffl Wa\n\xC3\xA9\xC5\x93 \xCE\xA9\xCE\xBB \xD0\x96\xD1\x8F "
      "\xD8\xA8\xD8\xA8\xD8\xA8 \xE0\xA4\xA8\xE0\xA4\xBF \xE4\xB8\xAD\t!\n"
      "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D Quai 3.5% \xD8\xA8\xD9\x8E 12";
  for (const float em : {13.0f, 96.0f}) {
    render::TextStyle style;
    style.em_pixels = em;
    const render::TextBlock block = render::lay_out_text(face, text, style, {em * 3, em * 8});
    render::GlyphAtlas atlas(face, em);
    for (const render::LaidGlyph& g : block.glyphs) {
      const render::AtlasGlyph& a = atlas.glyph(g.glyph);
      if (a.page < 0) continue;
      constexpr int side = render::GlyphAtlas::page_size;
      if (a.x < 0 || a.y < 0 || a.width <= 0 || a.height <= 0 || a.x + a.width > side ||
          a.y + a.height > side || a.page >= static_cast<int>(atlas.pages().size()))
        std::abort();
    }
  }
  fuzz::accept();
  return 0;
}
