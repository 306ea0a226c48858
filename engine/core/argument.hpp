// Arguments of bindable operations: what a binding or a simulator call hands to a component's
// public operation, and the kinds of argument an operation may take.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "engine/core/ref.hpp"

namespace engine {

enum class ArgKind { none, integer, number, boolean, text, object };
std::string_view to_string(ArgKind kind);

using Argument = std::variant<std::monostate, int, float, bool, std::string, Ref<SceneObject>>;

}  // namespace engine
