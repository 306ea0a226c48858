/*
 * Joins the known parts of an error into one line; a column is written only after a line.
 */
#include "loader/json/load_error.hpp"

namespace loader {

std::string LoadError::text() const {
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

}  // namespace loader
