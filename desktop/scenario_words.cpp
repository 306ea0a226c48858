#include "desktop/scenario_words.hpp"

#include <fmt/format.h>

namespace desktop {

std::string scenario_word(std::string_view text) {
  // The reader splits words at blanks, opens a text at a quote and a comment at a '#' that
  // starts a word; anything else, '#' and '\\' within a word included, stands as it is.
  const bool bare = !text.empty() && text.front() != '#' &&
                    text.find_first_of(" \t\r\"") == std::string_view::npos;
  if (bare) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}

std::string scenario_number(float value) {
  // -0 reads back as 0 and means the same to every command.
  return fmt::format("{}", value == 0.0f ? 0.0f : value);
}

std::string scenario_point(engine::Vec2 position) {
  return scenario_number(position.x) + " " + scenario_number(position.y);
}

}  // namespace desktop
