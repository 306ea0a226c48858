// Colours of the visual components: linear RGBA, each channel 0..1, straight (not
// premultiplied) alpha. Authored as "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)].
#pragma once

#include <string>
#include <string_view>

namespace engine {

struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  static constexpr Color white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

  /// Channel by channel product: a tint applied to a colour.
  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  friend bool operator==(const Color&, const Color&) = default;

  /// "#RRGGBBAA", as the simulator shows settings.
  std::string describe() const;
};

/// Reads "#RRGGBB" or "#RRGGBBAA" (either case); false for anything else.
bool parse_hex_color(std::string_view text, Color& out);

}  // namespace engine
