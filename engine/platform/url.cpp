/*
 * Converts text to and from form-style URL escapes in one pass over its bytes; the two directions
 * mirror each other, and malformed escapes pass through instead of failing.
 */
#include "engine/platform/url.hpp"

namespace engine {

namespace {

bool is_kept(unsigned char b) {
  if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) return true;
  switch (b) {
    case '(':
    case ')':
    case '*':
    case '-':
    case '.':
    case '_':
    case '~':
      return true;
    default:
      return false;
  }
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string escape_url_form(std::string_view utf8) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(utf8.size());
  for (char c : utf8) {
    // Unsigned, so that bytes from 0x80 up give nibbles 0 to 15 as digit indices: 0xc3 becomes
    // "%c3".
    const auto b = static_cast<unsigned char>(c);
    if (b == ' ') {
      out += '+';
    } else if (is_kept(b)) {
      out += c;
    } else {
      out += '%';
      out += digits[b >> 4];
      out += digits[b & 0x0f];
    }
  }
  return out;
}

std::string unescape_url_form(std::string_view escaped) {
  std::string out;
  out.reserve(escaped.size());
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    const char c = escaped[i];
    if (c == '+') {
      out += ' ';
      continue;
    }
    // Keeps both digit reads inside the text: a trailing "%4" is copied unchanged.
    const bool has_two_more = i + 2 < escaped.size();
    const int hi = c == '%' && has_two_more ? hex_value(escaped[i + 1]) : -1;
    const int lo = hi >= 0 ? hex_value(escaped[i + 2]) : -1;
    if (lo >= 0) {
      out += static_cast<char>(hi * 16 + lo);
      // Skips both digits, so "%2B" (2 * 16 + 11 = 43) yields a '+' that is not read again as a
      // space.
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace engine
