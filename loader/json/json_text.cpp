/*
 * Scans the characters of a JSON text to find where nesting passes a limit and where named values
 * begin. The depth scan is a flat loop, so it needs no stack however deep the text is. The search
 * for places instead descends recursively, building each value's place string on the way down and
 * recording the ones asked for. Its methods share one cursor and leave it just past what they
 * read. That recursion is as deep as the text, so the depth has to be bounded first.
 */
#include "loader/json/json_text.hpp"

#include <vector>

namespace loader {

std::optional<TextPosition> first_too_deep(std::string_view text, int max_depth) {
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > max_depth) return position_at(text, i);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::nullopt;
}

TextPosition position_at(std::string_view text, std::size_t offset) {
  TextPosition p{1, 1};
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++p.line;
      p.column = 1;
    } else {
      ++p.column;
    }
  }
  return p;
}

namespace {

// A forward walk over the text that keeps its line and column as it goes.
class Walker {
 public:
  Walker(std::string_view text, const std::set<std::string>& places,
         std::map<std::string, TextPosition>& found)
      : text_(text), places_(places), found_(found) {}

  // The result of value() is dropped on purpose: where the text breaks off, the places found so
  // far stay.
  void run() {
    blanks();
    note("", here());
    value("");
  }

 private:
  TextPosition here() const { return {line_, column_}; }
  bool more() const { return i_ < text_.size(); }
  // The '\0' at the end equals no delimiter, so callers can compare without testing for the end
  // first.
  char peek() const { return more() ? text_[i_] : '\0'; }

  // The only method that moves the cursor, which keeps line and column in step with it. It needs
  // more() to hold.
  void advance() {
    if (text_[i_] == '\n') {
      ++line_;
      column_ = 1;
    } else {
      ++column_;
    }
    ++i_;
  }

  void blanks() {
    while (more() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r'))
      advance();
  }

  // emplace keeps the first entry, so a key given twice is reported where it first stands.
  void note(const std::string& place, TextPosition at) {
    if (places_.contains(place)) found_.emplace(place, at);
  }

  // A string at the cursor, its escapes undone enough to compare keys; the cursor ends past it.
  std::string string() {
    std::string out;
    advance();  // the opening quote
    while (more() && peek() != '"') {
      if (peek() == '\\') {
        advance();
        if (!more()) break;
        const char e = peek();
        out += e == 'n'   ? '\n'
               : e == 't' ? '\t'
               : e == 'r' ? '\r'
               : e == 'b' ? '\b'
               : e == 'f' ? '\f'
                          : e;
      } else {
        out += peek();
      }
      // Steps past a plain or an escaped character alike, so an escaped quote never reaches the
      // loop's test.
      advance();
    }
    if (more()) advance();  // the closing quote
    return out;
  }

  // The value at the cursor, which the caller has put at its first character (and noted).
  bool value(const std::string& place) {
    if (!more()) return false;
    const char c = peek();
    if (c == '{') return object(place);
    if (c == '[') return list(place);
    if (c == '"') {
      string();
      return true;
    }
    // A number, true, false or null: up to the next delimiter.
    while (more() && peek() != ',' && peek() != '}' && peek() != ']' && peek() != ' ' &&
           peek() != '\n' && peek() != '\t' && peek() != '\r')
      advance();
    // The characters are not checked: "tru" passes like "true", as only the delimiter matters for
    // positions.
    return true;
  }

  bool object(const std::string& place) {
    advance();
    blanks();
    if (peek() == '}') {
      advance();
      return true;
    }
    while (more()) {
      blanks();
      if (peek() != '"') return false;
      // Taken before string() moves the cursor past the key.
      const TextPosition key_at = here();
      const std::string key = string();
      blanks();
      if (peek() != ':') return false;
      advance();
      blanks();
      // A top-level key gets no leading dot: "name" stays "name", but under "objects[2]" it
      // becomes "objects[2].name".
      const std::string member = place.empty() ? key : place + "." + key;
      note(member, key_at);  // a member's place is its key
      if (!value(member)) return false;
      blanks();
      if (peek() == ',') {
        advance();
        continue;
      }
      if (peek() == '}') {
        advance();
        return true;
      }
      return false;
    }
    return false;
  }

  bool list(const std::string& place) {
    advance();
    blanks();
    // Without this test an empty list would note an element [0] at its closing bracket.
    if (peek() == ']') {
      advance();
      return true;
    }
    for (std::size_t index = 0; more(); ++index) {
      blanks();
      const std::string element = place + "[" + std::to_string(index) + "]";
      note(element, here());
      if (!value(element)) return false;
      blanks();
      if (peek() == ',') {
        advance();
        continue;
      }
      if (peek() == ']') {
        advance();
        return true;
      }
      return false;
    }
    return false;
  }

  std::string_view text_;
  const std::set<std::string>& places_;
  std::map<std::string, TextPosition>& found_;
  std::size_t i_ = 0;
  int line_ = 1;
  int column_ = 1;
};

}  // namespace

std::map<std::string, TextPosition> positions_of(std::string_view text,
                                                 const std::set<std::string>& places) {
  std::map<std::string, TextPosition> found;
  // With nothing to look for, the walk is skipped altogether.
  if (!places.empty()) Walker(text, places, found).run();
  return found;
}

}  // namespace loader
