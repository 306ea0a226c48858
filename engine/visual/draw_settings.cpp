/*
 * Converts image modes and text alignments to and from words. Each parser writes `out` only on
 * success, so a refused text leaves the caller's value alone, and what describe writes parses back
 * to the same setting.
 */
#include "engine/visual/draw_settings.hpp"

#include <vector>

namespace engine {

namespace {

// The views point into `text`, which must outlive them. Only spaces separate words; repeated,
// leading and trailing ones yield no empty words.
std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

}  // namespace

std::string ImageMode::describe() const {
  return value == sliced ? "sliced" : "stretched";
}

bool ImageMode::parse(std::string_view text, ImageMode& out) {
  if (text == "stretched") {
    out.value = stretched;
  } else if (text == "sliced") {
    out.value = sliced;
  } else {
    return false;
  }
  return true;
}

std::string TextAlignment::describe() const {
  // Indexed by the enum values, so the order here must match theirs.
  static constexpr const char* vertical_names[] = {"top", "middle", "bottom"};
  static constexpr const char* horizontal_names[] = {"left", "center", "right"};
  return std::string(vertical_names[vertical]) + " " + horizontal_names[horizontal];
}

bool TextAlignment::parse(std::string_view text, TextAlignment& out) {
  const std::vector<std::string_view> given = words(text);
  if (given.empty() || given.size() > 2) return false;
  // An axis that is not named stays centred: "left" gives left and middle, and "center top" equals
  // "top center".
  TextAlignment made{center, middle};
  bool has_horizontal = false;
  bool has_vertical = false;
  for (std::string_view w : given) {
    if (w == "center") {
      // Taken by whichever axis the other word leaves free.
      continue;
    }
    if (w == "left" || w == "right") {
      // Two words for one axis are refused, such as "left right" or "top top".
      if (has_horizontal) return false;
      has_horizontal = true;
      made.horizontal = w == "left" ? left : right;
    } else if (w == "top" || w == "middle" || w == "bottom") {
      if (has_vertical) return false;
      has_vertical = true;
      made.vertical = w == "top" ? top : (w == "middle" ? middle : bottom);
    } else {
      return false;
    }
  }
  // "center center" is fine; "center" twice with an axis word as well is not possible (2 words).
  out = made;
  return true;
}

}  // namespace engine
