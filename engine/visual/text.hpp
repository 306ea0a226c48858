// Texts: lines of a font drawn in the UI rect of their object, at a pixel size and colour,
// aligned and, when asked, wrapped at the rect's width. The text is UTF-8; a renderer shows
// a character the font lacks as the font's missing-glyph box.
//
// Guarantees: the size is finite and above 0 and the line spacing finite and above 0; authored
// values outside are replaced with a logged error. A text without a font is an authoring fault,
// logged at its first frame; it draws nothing.
#pragma once

#include <string>

#include "engine/core/registry_fwd.hpp"
#include "engine/visual/color.hpp"
#include "engine/visual/draw_settings.hpp"
#include "engine/visual/font.hpp"
#include "engine/visual/visual.hpp"

namespace engine {

class Text : public Visual {
 public:
  static constexpr float default_size = 36.0f;

  static void describe(TypeBuilder<Text>& t);
  VisualKind visual_kind() const override { return VisualKind::text; }

  const std::string& text() const { return text_; }
  void set_text(std::string text) { text_ = std::move(text); }
  const FontPtr& font() const { return font_; }
  void set_font(FontPtr font) { font_ = std::move(font); }
  /// Height of a line of the font's em in screen pixels (before the rect's scale).
  float size() const { return size_; }
  void set_size(float pixels);
  const Color& color() const { return color_; }
  void set_color(const Color& color) { color_ = color; }
  TextAlignment alignment() const { return alignment_; }
  void set_alignment(TextAlignment alignment) { alignment_ = alignment; }
  /// Lines break at the rect's width (between words, or inside a word wider than the rect).
  bool wrap() const { return wrap_; }
  void set_wrap(bool wrap) { wrap_ = wrap; }
  /// Distance between baselines as a multiple of the font's own line height.
  float line_spacing() const { return line_spacing_; }

 protected:
  void on_create() override;
  void on_first_frame() override;

 private:
  std::string text_;
  FontPtr font_;
  float size_ = default_size;
  Color color_{0.0f, 0.0f, 0.0f, 1.0f};
  TextAlignment alignment_;
  bool wrap_ = true;
  float line_spacing_ = 1.0f;
};

}  // namespace engine
