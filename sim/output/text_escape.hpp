// Text from content (log lines, names, URLs) made safe for a terminal and for a line-based
// transcript: nothing it holds can start a new line, move the cursor or forge another line.
#pragma once

#include <string>
#include <string_view>

namespace sim {

/// `text` with every control character (C0, DEL and C1, the Unicode line and paragraph
/// separators, and the direction embeddings, overrides and isolates) and every byte that is not
/// part of valid UTF-8 written as an escape: \n, \r, \t, \xNN for bytes, \u{NNNN} for characters. A
/// backslash is doubled, and with `quoted` a double quote is escaped, so that the result reads back
/// unambiguously.
std::string escape_text(std::string_view text, bool quoted = false);

}  // namespace sim
