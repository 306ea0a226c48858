// The words of a scenario line: plain words, quoted texts and parenthesised vectors.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sim {

struct Token {
  enum class Kind { word, quoted, vector };
  Kind kind = Kind::word;
  std::string text;  // a quoted text without its quotes and escapes; a vector without parentheses
  int column = 1;    // where it starts in the line, counting from 1

  bool is(std::string_view word) const { return kind == Kind::word && text == word; }
};

/// Splits a line into tokens. '#' outside quotes ends the line; `end` is where the command
/// ends (the comment's start or the line's end). False with `why` for an unclosed quote or
/// parenthesis, or a control character; `column`, if given, is then where the fault starts.
bool tokenize(std::string_view line, std::vector<Token>& out, std::string& why, std::size_t& end,
              int* column = nullptr);

}  // namespace sim
