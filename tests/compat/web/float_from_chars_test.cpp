// The floating-point from_chars stand-in: a table of inputs with the value, the length read and
// the error each must give, checked everywhere; natively the same inputs also go to the real
// std::from_chars, which must agree bit for bit.
#include "compat/web/float_from_chars.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace {

using std::chars_format;

struct Case {
  std::string text;
  chars_format format;
  double value;     // for double; NaN means "a NaN"
  int length;       // characters read
  std::errc error;  // on an error the value must stay as it was
};

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double untouched = 12345.0;
constexpr auto general = chars_format::general;
constexpr std::errc ok{};
constexpr std::errc invalid = std::errc::invalid_argument;
constexpr std::errc out_of_range = std::errc::result_out_of_range;

const Case cases[] = {
    {"1.5", general, 1.5, 3, ok},
    {"-0", general, -0.0, 2, ok},
    {"0.1", general, 0.1, 3, ok},
    {".5", general, 0.5, 2, ok},
    {"5.", general, 5.0, 2, ok},
    {"1e3", general, 1000.0, 3, ok},
    {"1E-3", general, 0.001, 4, ok},
    {"2e+2x", general, 200.0, 4, ok},
    {"1e", general, 1.0, 1, ok},
    {"1e+", general, 1.0, 1, ok},
    {"7.25abc", general, 7.25, 4, ok},
    {"123456789012345678901234567890", general, 1.2345678901234568e29, 30, ok},
    {"0.30000000000000004", general, 0.30000000000000004, 19, ok},
    {"4.9e-324", general, 4.9e-324, 8, ok},
    {"2.2250738585072011e-308", general, 2.2250738585072011e-308, 23, ok},
    {"0e999999", general, 0.0, 8, ok},
    {"1.7976931348623157e308", general, 1.7976931348623157e308, 22, ok},
    {"inf", general, inf, 3, ok},
    {"-INFINITY", general, -inf, 9, ok},
    {"infinit", general, inf, 3, ok},
    {"nan", general, nan, 3, ok},
    {"NaN(ab_1)", general, nan, 9, ok},
    {"nan(", general, nan, 3, ok},
    {"0x1p3", general, 0.0, 1, ok},
    {"1e400", general, untouched, 5, out_of_range},
    {"-1e400", general, untouched, 6, out_of_range},
    {"1e-400", general, untouched, 6, out_of_range},
    {"", general, untouched, 0, invalid},
    {".", general, untouched, 0, invalid},
    {"-", general, untouched, 0, invalid},
    {"+1", general, untouched, 0, invalid},
    {" 1", general, untouched, 0, invalid},
    {"e5", general, untouched, 0, invalid},
    {"1e5", chars_format::fixed, 1.0, 1, ok},
    {"1.5", chars_format::fixed, 1.5, 3, ok},
    {"1.5e2", chars_format::scientific, 150.0, 5, ok},
    {"15", chars_format::scientific, untouched, 0, invalid},
    {"1p3", chars_format::hex, 8.0, 3, ok},
    {"a.8", chars_format::hex, 10.5, 3, ok},
    {"0x1", chars_format::hex, 0.0, 1, ok},
    {"1p", chars_format::hex, 1.0, 1, ok},
};

// memcmp, not std::bit_cast, which the web build's library lacks too.
template <class T>
bool same_bits(T a, T b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

TEST(FloatFromChars, ReadsDoublesAsTheStandardSays) {
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    double value = untouched;
    const char* first = c.text.data();
    const auto [ptr, error] =
        plinth_compat::float_from_chars(first, first + c.text.size(), value, c.format);
    EXPECT_EQ(ptr - first, c.length);
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(same_bits(value, c.value)) << value;
  }
}

// Floats are rounded once, from the text, never through a double.
TEST(FloatFromChars, ReadsFloatsWithTheirOwnRangeAndRounding) {
  struct FloatCase {
    std::string text;
    float value;
    std::errc error;
  };
  const FloatCase float_cases[] = {
      {"0.1", 0.1f, ok},
      {"3.4028235e38", 3.4028235e38f, ok},
      {"3.5e38", 1.0f, out_of_range},
      {"1e-46", 1.0f, out_of_range},
      {"1.4e-45", 1.4e-45f, ok},
      // Just above halfway between 1 and the next float: a double in between would land on
      // the halfway point and round to even, down to 1.
      {"1.00000005960464477539062501", 1.00000012f, ok},
      {"-inf", -std::numeric_limits<float>::infinity(), ok},
  };
  for (const FloatCase& c : float_cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    float value = 1.0f;
    const char* first = c.text.data();
    const auto result = plinth_compat::float_from_chars(first, first + c.text.size(), value);
    EXPECT_EQ(result.ec, c.error);
    EXPECT_TRUE(same_bits(value, c.value)) << value;
  }
}

// The input is a range, not a C string: nothing past `last` is read.
TEST(FloatFromChars, StopsAtTheEndOfTheRange) {
  const std::string text = "12.75e2";
  double value = 0;
  const auto result = plinth_compat::float_from_chars(text.data(), text.data() + 4, value);
  EXPECT_EQ(result.ptr, text.data() + 4);
  EXPECT_EQ(value, 12.7);
}

#ifndef __EMSCRIPTEN__
template <class T>
void expect_same_as_the_real_library(const Case& c) {
  T mine = static_cast<T>(untouched);
  T real = static_cast<T>(untouched);
  const char* first = c.text.data();
  const char* last = first + c.text.size();
  const auto a = plinth_compat::float_from_chars(first, last, mine, c.format);
  const auto b = std::from_chars(first, last, real, c.format);
  EXPECT_EQ(a.ptr - first, b.ptr - first);
  EXPECT_EQ(a.ec, b.ec);
  EXPECT_TRUE(same_bits(mine, real)) << mine << " vs " << real;
}

TEST(FloatFromChars, AgreesWithTheRealLibrary) {
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    expect_same_as_the_real_library<double>(c);
    expect_same_as_the_real_library<float>(c);
  }
}
#endif

}  // namespace
