// Facts about a JSON text read from its characters, without building its values: how deep it
// nests, and where in it the values that error messages name begin.
//
// Both walk the text once, in linear time; they are what lets the loader enforce its depth
// limit before parsing and give editors a line and a column for every error.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace loader {

/// A place in a text: line and column, both counting from 1 (the column in bytes).
struct TextPosition {
  int line = 0;
  int column = 0;
};

/// The position of the first bracket or brace that opens a value nested more than
/// `max_depth` levels deep (strings are skipped), or nothing when none does.
std::optional<TextPosition> first_too_deep(std::string_view text, int max_depth);

/// The position of the byte at `offset` (as a parser reports it, counting from 0).
TextPosition position_at(std::string_view text, std::size_t offset);

/// Where each of `places` begins in a JSON text no deeper than the loader allows: "" is the whole
/// value, "objects[2]" an element of a list, "objects[2].name" a member of an object (its key,
/// where an editor should point). Places that the text does not hold, and texts that are not valid
/// JSON past some point, give no entry for what could not be found.
std::map<std::string, TextPosition> positions_of(std::string_view text,
                                                 const std::set<std::string>& places);

}  // namespace loader
