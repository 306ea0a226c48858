/*
 * Decodes in one pass: the lead byte gives a sequence's length, its first bits and the smallest
 * value that length may carry, and continuation bytes add six bits each. A refused sequence yields
 * one U+FFFD and the pass goes on.
 */
#include "render/utf8.hpp"

namespace render {

std::u32string decode_utf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    char32_t least = 0;  // overlong forms are refused
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      cp = lead & 0x1Fu;
      least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      cp = lead & 0x0Fu;
      least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      cp = lead & 0x07u;
      least = 0x10000;
    } else {
      out.push_back(replacement_character);
      ++i;
      continue;
    }
    std::size_t k = 1;
    for (; k <= static_cast<std::size_t>(extra) && i + k < text.size(); ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) break;
      cp = (cp << 6) | (c & 0x3Fu);
    }
    // The bytes E2 82 AC build 2, 0x82, then 0x20AC, with k ending at 3; C0 80 builds 0, below its
    // least 0x80.
    if (k != static_cast<std::size_t>(extra) + 1 || cp < least || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(replacement_character);
      // Skips the lead and its good continuation bytes, so the byte that broke the sequence is
      // read anew: E2 41 gives U+FFFD, then A.
      i += k;
      continue;
    }
    out.push_back(cp);
    i += k;
  }
  return out;
}

}  // namespace render
