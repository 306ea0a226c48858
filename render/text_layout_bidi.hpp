// The order in which a line of mixed right-to-left and left-to-right text is drawn: each
// paragraph's embedding levels resolved from its characters' directions, and a line's items
// put in visual order by their levels.
//
// This is the part of the bidirectional algorithm that plain text needs, without explicit
// embeddings, overrides or isolates (their control characters are taken as neutral): the
// paragraph's level from its first strong character (P2, P3; left to right when it has none),
// the weak types (W1-W7), the neutrals (N1, N2), the implicit levels (I1, I2), and per line the
// reset of trailing and tab-separated white space to the paragraph's level (L1) and the
// reversal of runs from the highest level down to the lowest odd one (L2). Characters' types
// come from a table of the ranges that carry right-to-left scripts, numbers and punctuation;
// anything else is a left-to-right letter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace render::bidi {

/// A character's bidirectional type, as far as this subset tells them apart.
enum class Type : std::uint8_t {
  L,    // left-to-right letter
  R,    // right-to-left letter (Hebrew and others)
  AL,   // Arabic letter
  EN,   // European digit
  ES,   // plus and minus
  ET,   // number terminators: #, $, %, degree, currency
  AN,   // Arabic-Indic digit
  CS,   // number separators: comma, full stop, colon, slash, no-break space
  NSM,  // combining mark
  B,    // paragraph separator
  S,    // tab
  WS,   // space
  ON,   // other neutral
};

Type type_of(char32_t c);

/// The embedding level of every character of `text`, each line between newlines a paragraph
/// of its own (a newline has its paragraph's level). Even levels run left to right.
std::vector<std::uint8_t> resolve_levels(std::u32string_view text);

/// The paragraph level of a paragraph: 1 when its first strong letter runs right to left.
std::uint8_t paragraph_level(std::u32string_view paragraph);

/// Rule L2: the indices of a line's items, left to right as drawn, given their levels in
/// logical order.
std::vector<std::size_t> visual_order(std::span<const std::uint8_t> levels);

}  // namespace render::bidi
