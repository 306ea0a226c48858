// Programs run by tests: run one to its end and take what it printed, or start one in the
// background and stop it, by its process id, when done with it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace test {

struct ProgramOutput {
  int status = -1;  // the exit status; 128 + the signal when a signal ended it; -1 not started
  std::string out;
  std::string err;
};

/// Runs argv[0] (looked up on the PATH) with `env` ("NAME=value" replaces or adds, "NAME="
/// with nothing after removes), waits for it, and returns its exit status and output.
ProgramOutput run_program(const std::vector<std::string>& argv,
                          const std::vector<std::string>& env = {}, const std::string& input = {});

/// A program in the background, its output going to files. Stopped (SIGTERM, then SIGKILL
/// after a while) when the object goes, if it still runs.
class BackgroundProgram {
 public:
  BackgroundProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                    const std::string& out_file, const std::string& err_file);
  ~BackgroundProgram();
  BackgroundProgram(const BackgroundProgram&) = delete;
  BackgroundProgram& operator=(const BackgroundProgram&) = delete;

  pid_t pid() const { return pid_; }
  bool running();
  /// Waits up to `seconds` for it to end; its exit status, or -1 if it still runs.
  int wait(double seconds);
  /// Ends it (if it runs) and returns its exit status.
  int stop();

 private:
  pid_t pid_ = -1;
  int status_ = -1;
};

/// The environment with `changes` applied, as run_program reads them.
std::vector<std::string> environment_with(const std::vector<std::string>& changes);

}  // namespace test
