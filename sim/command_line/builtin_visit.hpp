// The built-in visit: the scenario plinth runs when it is given no command.
#pragma once

#include <string_view>

namespace sim {

std::string_view builtin_visit();

}  // namespace sim
