// What a refused scene file or scenario says about itself: the file, the place in it and why.
#pragma once

#include <string>
#include <vector>

namespace content {

struct LoadError {
  std::string file;     // as given to the loader
  std::string place;    // a path into the document ("objects[0].components[1]"), or empty
  std::string message;  // a plain sentence
  int line = 0;         // for line-based files (scenarios): the line, counting from 1

  /// "file:4: message" with a line, as editors and compilers write it; "file: place: message"
  /// otherwise
  std::string text() const;
};

using LoadErrors = std::vector<LoadError>;

}  // namespace content
