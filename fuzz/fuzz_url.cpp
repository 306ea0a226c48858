// Fuzzes the form-style URL escaping: an escaped text holds only the characters a URL field may
// hold, and unescapes to exactly the bytes it came from; unescaping any text never fails.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/platform/url.hpp"

namespace {

bool allowed(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("()*-._~+%").find(c) != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string escaped = engine::escape_url_form(bytes);
  for (char c : escaped)
    if (!allowed(c)) std::abort();
  if (engine::unescape_url_form(escaped) != bytes) std::abort();
  const std::string unescaped = engine::unescape_url_form(bytes);
  if (unescaped.size() > bytes.size()) std::abort();
  return 0;
}
