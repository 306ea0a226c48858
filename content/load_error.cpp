#include "content/load_error.hpp"

namespace content {

std::string LoadError::text() const {
  std::string out = file;
  if (!place.empty()) out += ": " + place;
  return out + ": " + message;
}

}  // namespace content
