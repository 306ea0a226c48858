/*
 * Matches the number grammar by hand, then gives the C library a copy of just the matched
 * characters to convert. Both public overloads go through parse, which tries the words for
 * infinity and NaN first, then digits, then an exponent as the format allows. The value is written
 * only on success.
 */
#include "float_from_chars.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>

namespace plinth_compat {

namespace {

// ASCII classes of their own: the C library's follow the locale.
bool is_decimal(char c) {
  return c >= '0' && c <= '9';
}
bool is_hex(char c) {
  return is_decimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool starts_with_word(const char* p, const char* last, const char* word) {
  for (; *word; ++word, ++p)
    if (p == last || lower(*p) != *word) return false;
  return true;
}

bool has(std::chars_format format, std::chars_format part) {
  return (format & part) == part;
}

// "inf", "infinity", "nan" or "nan(chars)" at p; the end of the match, or null.
const char* special_end(const char* p, const char* last, bool& is_nan) {
  if (starts_with_word(p, last, "inf")) {
    is_nan = false;
    return starts_with_word(p, last, "infinity") ? p + 8 : p + 3;
  }
  if (!starts_with_word(p, last, "nan")) return nullptr;
  is_nan = true;
  const char* end = p + 3;
  if (end != last && *end == '(') {
    const char* q = end + 1;
    while (q != last && (is_decimal(*q) || (lower(*q) >= 'a' && lower(*q) <= 'z') || *q == '_'))
      ++q;
    if (q != last && *q == ')') end = q + 1;
  }
  return end;
}

template <class T>
T parse_with_c_library(const std::string& text) {
  if constexpr (std::is_same_v<T, float>)
    return std::strtof(text.c_str(), nullptr);
  else
    return std::strtod(text.c_str(), nullptr);
}

template <class T>
std::from_chars_result parse(const char* first, const char* last, T& value,
                             std::chars_format format) {
  const std::from_chars_result invalid{first, std::errc::invalid_argument};
  const char* p = first;
  const bool negative = p != last && *p == '-';
  if (negative) ++p;

  bool is_nan = false;
  if (const char* end = special_end(p, last, is_nan)) {
    const T magnitude =
        is_nan ? std::numeric_limits<T>::quiet_NaN() : std::numeric_limits<T>::infinity();
    value = negative ? -magnitude : magnitude;
    return {end, std::errc()};
  }

  const bool hex = format == std::chars_format::hex;
  auto is_digit = hex ? is_hex : is_decimal;
  const char* mantissa = p;
  bool nonzero = false;
  std::size_t digits = 0;
  for (; p != last && is_digit(*p); ++p, ++digits) nonzero |= *p != '0';
  if (p != last && *p == '.') {
    const char* q = p + 1;
    for (; q != last && is_digit(*q); ++q, ++digits) nonzero |= *q != '0';
    // A lone "." leaves digits at 0 and is refused below, while "5." and ".5" both match whole.
    if (digits > 0) p = q;
  }
  if (digits == 0) return invalid;

  const bool exponent_allowed = hex || has(format, std::chars_format::scientific);
  // general holds both the fixed and the scientific bit, so there an exponent is optional;
  // scientific alone demands one.
  const bool exponent_required =
      !hex && has(format, std::chars_format::scientific) && !has(format, std::chars_format::fixed);
  bool exponent = false;
  if (exponent_allowed && p != last && lower(*p) == (hex ? 'p' : 'e')) {
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    const char* exponent_digits = q;
    while (q != last && is_decimal(*q)) ++q;
    // Without a digit after it the exponent is not part of the match: "1e+" gives 1 with ptr at
    // the "e", or invalid_argument when the format is scientific.
    if (q != exponent_digits) {
      p = q;
      exponent = true;
    }
  }
  if (exponent_required && !exponent) return invalid;

  // The input range need not end in a NUL, which strtod needs, and may go on with characters that
  // strtod would take but the format does not, such as the exponent of "1e5" under fixed.
  std::string text;
  text.reserve(static_cast<std::size_t>(p - mantissa) + 3);
  if (negative) text += '-';
  if (hex) text += "0x";
  text.append(mantissa, p);
  // strtod and strtof set errno on a range error, whereas from_chars reports through its result
  // alone.
  const int saved_errno = errno;
  const T parsed = parse_with_c_library<T>(text);
  errno = saved_errno;
  // The digits seen tell underflow from a true zero: "1e-400" as a double parses to 0 with nonzero
  // set and is out of range, while "0e5" succeeds.
  if (std::isinf(parsed) || (parsed == 0 && nonzero)) return {p, std::errc::result_out_of_range};
  value = parsed;
  return {p, std::errc()};
}

}  // namespace

std::from_chars_result float_from_chars(const char* first, const char* last, double& value,
                                        std::chars_format format) {
  return parse(first, last, value, format);
}

std::from_chars_result float_from_chars(const char* first, const char* last, float& value,
                                        std::chars_format format) {
  return parse(first, last, value, format);
}

}  // namespace plinth_compat
