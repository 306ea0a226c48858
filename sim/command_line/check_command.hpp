// `plinth check FILE...`: scene files, build lists (with every scene they name) and scenarios
// (against their build list and the scene the app starts in), checked without running anything.
#pragma once

#include <string>
#include <vector>

#include "sim/command_line/command_line.hpp"
#include "sim/output/reporter.hpp"

namespace sim {

/// Checks every file; returns the exit status (2 when any has an error).
int check_command(const std::vector<std::string>& files, const CommandLine& command_line,
                  Reporter& reporter);

}  // namespace sim
