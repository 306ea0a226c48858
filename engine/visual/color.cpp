/*
 * Converts colours to and from hex text, in steps of 1/255 per channel, so a parsed colour prints
 * back with the same digits.
 */
#include "engine/visual/color.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

int to_byte(float channel) {
  // Non-finite channels become 0 because lround has no defined result for them; 0.5 gives 127.5,
  // rounded to 128.
  const float c = std::isfinite(channel) ? std::clamp(channel, 0.0f, 1.0f) : 0.0f;
  return static_cast<int>(std::lround(c * 255.0f));
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string Color::describe() const {
  return fmt::format("#{:02X}{:02X}{:02X}{:02X}", to_byte(r), to_byte(g), to_byte(b), to_byte(a));
}

bool parse_hex_color(std::string_view text, Color& out) {
  // Both lengths leave an even number of digits after '#', so text[i + 1] stays in bounds.
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
  // Alpha keeps this 1 when only six digits are given.
  float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  for (std::size_t i = 1, k = 0; i < text.size(); i += 2, ++k) {
    const int hi = hex_digit(text[i]);
    const int lo = hex_digit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    channels[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = Color{channels[0], channels[1], channels[2], channels[3]};
  return true;
}

}  // namespace engine
