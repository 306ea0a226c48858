#include "content/load_error.hpp"

#include <algorithm>
#include <cctype>

namespace content {

std::string LoadError::text() const {
  std::string out = file;
  // A bare line number joins the file as editors and compilers write it: "visit.scenario:4".
  const bool line_number =
      !place.empty() &&
      std::all_of(place.begin(), place.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
  if (line_number)
    out += ":" + place;
  else if (!place.empty())
    out += ": " + place;
  return out + ": " + message;
}

}  // namespace content
