/*
 * Packs one or more errors into the Failure a Result is built from, and renders an error as text.
 */
#include "engine/core/result.hpp"

namespace engine {

std::string Error::text() const {
  std::string out = file;
  if (line > 0) {
    out += ":" + std::to_string(line);
    if (column > 0) out += ":" + std::to_string(column);
  }
  out += ": ";
  if (warning) out += "warning: ";
  if (!place.empty()) out += place + ": ";
  return out + message;
}

Failure fail(std::string message, std::string place, std::string file) {
  Error e;
  e.file = std::move(file);
  e.place = std::move(place);
  e.message = std::move(message);
  return Failure{{std::move(e)}};
}

Failure fail(Error error) {
  return Failure{{std::move(error)}};
}

// An empty list would make a Result<void> read as ok.
Failure fail(Errors errors) {
  PLINTH_ASSERT(!errors.empty());
  return Failure{std::move(errors)};
}

}  // namespace engine
