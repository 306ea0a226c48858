// Floating-point from_chars for a C++ library that lacks it (the web build's libc++ 13): the
// grammar, results and errors of std::from_chars, on the C library's correctly rounded
// strtod and strtof. The web build's <charconv> adds these as the std overloads.
#pragma once

#include <charconv>

namespace plinth_compat {

/// As std::from_chars: no leading space or '+', a longest match of the format's grammar
/// ("inf", "infinity" and "nan" in any case included), ptr just past it; invalid_argument with
/// ptr == first when nothing matches; result_out_of_range, with `value` unchanged, when the
/// number is too large for the type or too small to be anything but zero.
std::from_chars_result float_from_chars(const char* first, const char* last, double& value,
                                        std::chars_format format = std::chars_format::general);
std::from_chars_result float_from_chars(const char* first, const char* last, float& value,
                                        std::chars_format format = std::chars_format::general);

}  // namespace plinth_compat
