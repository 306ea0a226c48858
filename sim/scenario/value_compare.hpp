// How expectations compare: texts with log lines and URLs (whole, containing, or a pattern of
// '*' and '?'), and values read from the scene with what a scenario wrote.
#pragma once

#include <string>
#include <string_view>

#include "sim/scenario/scenario.hpp"

namespace sim {

/// Whether `text` is what `match` asks for. Patterns take linear space and at most
/// text x pattern steps, whatever they hold.
bool text_matches(std::string_view text, const TextMatch& match);

/// How a value is compared: as read, or as a rotation in degrees (equal when the two
/// rotations are the same turn, however the angles are written).
enum class ValueKind { plain, rotation };

/// Whether the value read (its readable form: "1.5", "(0, 1, 0)", "true", a path) compares as
/// `c` asks. False with `why` when the two cannot be compared (a vector against a number...).
bool compare_value(std::string_view actual, const Comparison& c, ValueKind kind, std::string& why);

/// A value read from the scene ("1.5", "(0, 1, 0)", "true"), as an operand: what `remember`
/// keeps for a later $NAME.
Operand operand_of(std::string_view readable);

/// "= 2", "in 0..1", "= (0, 1, 0) +- 0.01", "= 1 | 2": the comparison as a scenario writes it.
std::string describe(const Comparison& c);

}  // namespace sim
