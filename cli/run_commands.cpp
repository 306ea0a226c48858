// `plinth run` and `plinth help`.
#include <fmt/format.h>

#include <iostream>
#include <memory>

#include "cli/commands.hpp"
#include "sim/command_line/run_command.hpp"

namespace cli {

namespace {

// CLI11 fills these fields during the parse; the command's action reads them only when it runs.
struct RunArguments {
  std::vector<std::string> files;
  bool fail_fast = false;
  bool quiet = false;
  bool verbose = false;
};

}  // namespace

// The options are bound to the fields of a shared struct, which the returned action reads after
// the parse. The action's copy of the pointer keeps the struct alive once this function has
// returned.
Command add_run_command(CLI::App& app) {
  auto a = std::make_shared<RunArguments>();
  CLI::App* run = app.add_subcommand("run", "run scenario files in turn (- reads standard input)");
  run->add_option("SCENARIO", a->files, "the scenarios to run")->required();
  run->add_flag("--fail-fast", a->fail_fast, "stop at the first failure");
  run->add_flag("--quiet,-q", a->quiet, "write failures and the summary only");
  run->add_flag("--verbose,-v", a->verbose,
                "also write every scenario line as it runs and every expectation that holds");
  return {run, [a](sim::CommandLine cl, sim::Reporter& reporter) {
            cl.fail_fast = a->fail_fast;
            // Quiet is tested first, so --quiet and --verbose together give quiet.
            cl.detail = a->quiet     ? sim::Detail::quiet
                        : a->verbose ? sim::Detail::verbose
                                     : sim::Detail::normal;
            return sim::run_command(a->files, cl, std::cout, reporter);
          }};
}

// Copies the given commands into the action, but captures app by reference, so app must outlive
// the action. The name of help is appended by hand: commands run and map give "run, map, help".
Command add_help_command(CLI::App& app, const std::vector<Command>& commands) {
  std::string names;
  for (const Command& c : commands) names += (names.empty() ? "" : ", ") + c.app->get_name();
  names += ", help";
  auto topic = std::make_shared<std::string>();
  CLI::App* help = app.add_subcommand("help", "print the help of plinth or of one command");
  help->add_option("COMMAND", *topic, names);
  return {help, [&app, help, topic, commands, names](sim::CommandLine, sim::Reporter& reporter) {
            if (topic->empty()) {
              // app.help() would show the chosen subcommand's, this one's, help.
              std::cout << app.get_formatter()->make_help(&app, app.get_name(),
                                                          CLI::AppFormatMode::Normal);
              return sim::exit_ok;
            }
            for (const Command& c : commands) {
              if (c.app->get_name() == *topic) {
                std::cout << c.app->help();
                return sim::exit_ok;
              }
            }
            // Help is matched apart from the loop because its own entry is made here, after the
            // list was passed in.
            if (*topic == help->get_name()) {
              std::cout << help->help();
              return sim::exit_ok;
            }
            // An unknown name is bad input, and the message lists the names that would have
            // worked.
            reporter.message(fmt::format("there is no command \"{}\" ({})", *topic, names));
            return sim::exit_bad_input;
          }};
}

}  // namespace cli
