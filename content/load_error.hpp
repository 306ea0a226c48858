// What a refused scene file or scenario says about itself: the file, the place in it and why.
#pragma once

#include <string>
#include <vector>

namespace content {

struct LoadError {
  std::string file;     // as given to the loader
  std::string place;    // a line number ("4") or a path into the document: "objects[0].components[1]"
  std::string message;  // a plain sentence

  /// "file:4: message" for a line number, "file: place: message" otherwise
  std::string text() const;
};

using LoadErrors = std::vector<LoadError>;

}  // namespace content
