/*
 * Registers the text's settings and keeps its size and line spacing finite and above 0. Authored
 * values are repaired in on_create; after that set_size refuses a bad number and keeps the current
 * one. The font is checked apart, at the first frame, so code can still supply one after creation.
 */
#include "engine/visual/text.hpp"

#include <fmt/format.h>

#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene_object.hpp"

namespace engine {

void Text::describe(TypeBuilder<Text>& t) {
  t.setting("text", &Text::text_)
      .setting("font", &Text::font_)
      .setting("size", &Text::size_, Range::above(0))
      .setting("color", &Text::color_)
      .setting("alignment", &Text::alignment_)
      .setting("wrap", &Text::wrap_)
      .setting("lineSpacing", &Text::line_spacing_, Range::above(0))
      .op("SetText", &Text::set_text);
}

void Text::set_size(float pixels) {
  if (!is_finite(pixels) || pixels <= 0.0f) {
    log().error(fmt::format("Refused the size {} of the text on \"{}\"; it stays at {}.", pixels,
                            object().path(), size_));
    return;
  }
  size_ = pixels;
}

void Text::on_create() {
  // NaN passes the comparison with 0 unnoticed, hence the separate finiteness test; a size of -4
  // becomes 36.
  if (!is_finite(size_) || size_ <= 0.0f) {
    log().error(fmt::format("The text on \"{}\" has the size {}; it uses {}.", object().path(),
                            size_, default_size));
    size_ = default_size;
  }
  // Line spacing has no setter, so this is the only place in the class that corrects it.
  if (!is_finite(line_spacing_) || line_spacing_ <= 0.0f) {
    log().error(fmt::format("The text on \"{}\" has the line spacing {}; it uses 1.",
                            object().path(), line_spacing_));
    line_spacing_ = 1.0f;
  }
}

void Text::on_first_frame() {
  if (!font_) log().error(fmt::format("The text on \"{}\" has no font.", object().path()));
}

}  // namespace engine
