// The small authored choices of the visual components: how an image fills its rect and where a
// text sits in its rect. Each reads and writes as the words authors use in scene files.
#pragma once

#include <string>
#include <string_view>

namespace engine {

/// How an image fills its UI rect.
struct ImageMode {
  enum Value {
    stretched,  // the whole picture scaled to the rect
    sliced,     // nine slices: corners kept at their size, edges and centre stretched
  };
  Value value = stretched;

  std::string describe() const;
  /// "stretched" or "sliced"; false for anything else.
  static bool parse(std::string_view text, ImageMode& out);
  static constexpr std::string_view expected = "\"stretched\" or \"sliced\"";
  friend bool operator==(const ImageMode&, const ImageMode&) = default;
};

/// Where the lines of a text sit in its UI rect.
struct TextAlignment {
  enum Horizontal { left, center, right };
  enum Vertical { top, middle, bottom };
  Horizontal horizontal = left;
  Vertical vertical = top;

  /// "top left", "middle center", ...
  std::string describe() const;
  /// One or two words of left, center, right, top, middle, bottom ("center" alone is the
  /// middle of the rect, "top" alone is top centre); false for anything else.
  static bool parse(std::string_view text, TextAlignment& out);
  static constexpr std::string_view expected =
      "one or two words of \"top\", \"middle\", \"bottom\", \"left\", \"center\", \"right\"";
  friend bool operator==(const TextAlignment&, const TextAlignment&) = default;
};

}  // namespace engine
