// `plinth run FILE...` and plinth with no command (the built-in visit): every scenario is
// prepared first, and only when all of them are sound does the first one run.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "sim/command_line/command_line.hpp"
#include "sim/command_line/prepared_scenario.hpp"
#include "sim/output/reporter.hpp"

namespace sim {

/// Exit statuses.
inline constexpr int exit_ok = 0;
inline constexpr int exit_failed = 1;
inline constexpr int exit_bad_input = 2;

/// Runs the scenario files in turn ("-" is standard input); returns the exit status.
int run_command(const std::vector<std::string>& files, const CommandLine& command_line,
                std::ostream& out, Reporter& reporter);

/// Runs prepared scenarios in turn, then writes the summary; returns the exit status. A scene
/// file refused while one runs (it changed since it was checked) ends the run with status 2.
int run_prepared(const std::vector<PreparedScenario>& prepared, const CommandLine& command_line,
                 std::ostream& out, Reporter& reporter);

/// Runs the built-in visit; returns the exit status.
int run_builtin_visit(const CommandLine& command_line, std::ostream& out, Reporter& reporter);

}  // namespace sim
