/*
 * Gives each argument kind a short name; integer and number read "int" and "float", unlike their
 * enumerators.
 */
#include "engine/core/argument.hpp"

namespace engine {

std::string_view to_string(ArgKind kind) {
  switch (kind) {
    case ArgKind::none:
      return "none";
    case ArgKind::integer:
      return "int";
    case ArgKind::number:
      return "float";
    case ArgKind::boolean:
      return "bool";
    case ArgKind::text:
      return "text";
    case ArgKind::object:
      return "object";
  }
  return "none";
}

}  // namespace engine
