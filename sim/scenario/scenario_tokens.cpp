/*
 * Cuts one scenario line into tokens in two passes: the first refuses control characters anywhere
 * in the line, comments and quotes included, and the second walks the bytes and picks each token's
 * kind from its first byte. Tokens are appended to the caller's list, which is not cleared, and
 * those found before an unclosed quote or parenthesis stay in it when the call fails.
 */
#include "sim/scenario/scenario_tokens.hpp"

#include <fmt/format.h>

namespace sim {

namespace {

bool blank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

bool tokenize(std::string_view line, std::vector<Token>& out, std::string& why, std::size_t& end,
              int* fault_column) {
  end = line.size();
  for (std::size_t k = 0; k < line.size(); ++k) {
    // Unsigned, because where char is signed the bytes of non-ASCII UTF-8 text are negative and
    // would count as control characters.
    const auto c = static_cast<unsigned char>(line[k]);
    if ((c < 0x20 && c != '\t') || c == 0x7f) {
      why = fmt::format("column {} holds the control character 0x{:02x}; a scenario is plain text",
                        k + 1, c);
      if (fault_column) *fault_column = static_cast<int>(k) + 1;
      return false;
    }
  }
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    const int column = static_cast<int>(i) + 1;
    if (blank(c)) {
      ++i;
    } else if (c == '#') {
      end = i;
      break;
    } else if (c == '"') {
      Token t{Token::Kind::quoted, "", column};
      ++i;
      bool closed = false;
      while (i < line.size()) {
        if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
          t.text += line[i + 1];
          i += 2;
        } else if (line[i] == '"') {
          closed = true;
          ++i;
          break;
        } else {
          t.text += line[i++];
        }
      }
      if (!closed) {
        why = "a text is missing its closing quote";
        if (fault_column) *fault_column = t.column;
        return false;
      }
      out.push_back(std::move(t));
    } else if (c == '(') {
      const std::size_t close = line.find(')', i);
      if (close == std::string_view::npos) {
        why = "a vector is missing its closing parenthesis";
        if (fault_column) *fault_column = column;
        return false;
      }
      out.push_back(
          Token{Token::Kind::vector, std::string(line.substr(i + 1, close - i - 1)), column});
      i = close + 1;
    } else {
      // A word runs to the next blank, so the '#' in Canvas/Play#Button stays part of it; a '#'
      // opens a comment only where a token would start.
      Token t{Token::Kind::word, "", column};
      while (i < line.size() && !blank(line[i])) t.text += line[i++];
      out.push_back(std::move(t));
    }
  }
  return true;
}

}  // namespace sim
