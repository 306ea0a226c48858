// UTF-8 text to code points, for laying out texts.
#pragma once

#include <string>
#include <string_view>

namespace render {

inline constexpr char32_t replacement_character = 0xFFFD;

/// The code points of `text`; a byte sequence that is not UTF-8 reads as U+FFFD, one per
/// sequence, so that a fault in a text shows instead of vanishing.
std::u32string decode_utf8(std::string_view text);

}  // namespace render
