// Buttons whose bindings press each other in a circle: a press of any of them would never end,
// so a scene file holding such a circle is refused.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/result.hpp"

namespace engine {
class Button;
}

namespace loader {

/// One error per circle of presses among `buttons` (each with the place of its settings). The
/// walk starts from the buttons in the order listed and names each circle from the button it
/// reached first. It is iterative, so a long chain of buttons cannot exhaust the stack.
engine::Errors find_press_cycles(
    const std::vector<std::pair<engine::Button*, std::string>>& buttons, const std::string& file);

}  // namespace loader
