#include "engine/core/sibling_names.hpp"

#include <fmt/format.h>

namespace engine {

void SiblingNames::take(std::string name) {
  taken_.insert(std::move(name));
}

// Names only ever become taken, so every number below a name's counter is taken and the first
// free one is never before it.
std::string SiblingNames::claim(const std::string& wanted) {
  if (taken_.insert(wanted).second) return wanted;
  int& n = next_.try_emplace(wanted, 2).first->second;
  while (true) {
    std::string name = fmt::format("{}_{}", wanted, n++);
    if (taken_.insert(name).second) return name;
  }
}

}  // namespace engine
