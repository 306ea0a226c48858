// Opening URLs for real on a desktop, for tools that ask for it: hands each URL to the
// desktop's opener program (xdg-open), which picks the mail app or browser.
//
// The URL goes to the program as one plain argument: no shell ever sees it, so no character
// in it can run anything. Opening never waits for the program to finish; finished programs
// are collected, without waiting, on the next open and when the opener goes. A program that
// cannot be started is logged as an error. Nothing installs this by itself: a run with no
// opener only records the URLs it hands over (World::open_url).
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Log;
class World;

class DesktopUrlOpener {
 public:
  /// What starting a program gave: error 0 and the child's process id (or -1 when there is
  /// none to collect), or an errno value.
  struct Launch {
    int error = 0;
    pid_t child = -1;
  };
  /// Starts argv[0], looked up on the PATH, with the arguments argv; returns without waiting.
  using Launcher = std::function<Launch(const std::vector<std::string>& argv)>;

  static constexpr const char* default_program = "xdg-open";

  /// An opener that runs `program` through `launcher` (tests put a fake in its place).
  explicit DesktopUrlOpener(Log& log, std::string program = default_program,
                            Launcher launcher = spawn_program);
  /// Collects the programs that have finished; never waits for the others.
  ~DesktopUrlOpener();
  DesktopUrlOpener(const DesktopUrlOpener&) = delete;
  DesktopUrlOpener& operator=(const DesktopUrlOpener&) = delete;

  /// The argument vector that opening `url` runs: the program, then the URL as it is.
  std::vector<std::string> command_for(const std::string& url) const;

  /// Starts the program on `url`; true when it started. An empty URL, one that starts with
  /// '-' (the program would read it as an option) or one holding a NUL byte is refused and
  /// logged; so is a program that cannot be started.
  bool open(const std::string& url);

  /// The real launcher: posix_spawnp with the process's environment, standard input and
  /// output on /dev/null (the program's chatter stays out of a tool's output), no shell.
  static Launch spawn_program(const std::vector<std::string>& argv);

 private:
  void collect_finished();

  Log* log_;
  std::string program_;
  Launcher launcher_;
  std::vector<pid_t> children_;
};

/// Makes `world` hand every URL it opens to a desktop opener that the world keeps from now
/// on, replacing any handler it had. Only tools that open URLs for real call this.
void use_desktop_url_opener(World& world,
                            DesktopUrlOpener::Launcher launcher = DesktopUrlOpener::spawn_program);

}  // namespace engine
