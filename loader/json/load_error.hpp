// What a refused scene file, build list or scenario says about itself: the file, the place in
// it and why.
#pragma once

#include <string>
#include <vector>

namespace loader {

struct LoadError {
  std::string file;      // as given to the loader
  std::string place;     // a path into the document ("objects[0].components[1]"), or empty
  std::string message;   // a plain sentence
  int line = 0;          // where in the text it is, counting from 1; 0 when unknown
  int column = 0;        // 0 when unknown or when the whole line is meant
  bool warning = false;  // a fault worth a look that refuses nothing

  /// "file:4:7: place: message" ("file:4:7: warning: place: message"), as editors and
  /// compilers write it, with what is known of the line, the column and the place.
  std::string text() const;
};

using LoadErrors = std::vector<LoadError>;

}  // namespace loader
