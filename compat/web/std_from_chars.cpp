// The std overloads that the web build's <charconv> declares.
#include <charconv>

#include "float_from_chars.hpp"

namespace std {

from_chars_result from_chars(const char* first, const char* last, double& value,
                             chars_format format) {
  return plinth_compat::float_from_chars(first, last, value, format);
}

from_chars_result from_chars(const char* first, const char* last, float& value,
                             chars_format format) {
  return plinth_compat::float_from_chars(first, last, value, format);
}

}  // namespace std
