/*
 * Starts Xvfb and learns from a pipe which display it opened, then ends the process on
 * destruction. The constructor reports failure through error_ and an empty name_ instead of
 * throwing, so ok() has to be asked before the name is used. A server that started but never named
 * its display keeps its pid_, and the destructor still stops it.
 */
#include "tests/support/virtual_display.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "tests/support/process.hpp"

namespace test {

VirtualDisplay::VirtualDisplay(int width, int height) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) {
    error_ = std::strerror(errno);
    return;
  }
  // Xvfb writes the display number it chose to descriptor 3, then a newline.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The read end first: it may itself be descriptor 3.
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 3);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  std::vector<std::string> argv = {"Xvfb", "-displayfd", "3",   "-screen", "0",
                                   screen, "-nolisten",  "tcp", "-noreset"};
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  // No changes, so Xvfb inherits the test program's environment. The pointers below lead into
  // these strings, which must stay as they are until the spawn.
  std::vector<std::string> env = environment_with({});
  std::vector<char*> vars;
  for (std::string& e : env) vars.push_back(e.data());
  vars.push_back(nullptr);
  const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, args.data(), vars.data());
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's write end closed, an Xvfb that dies early ends the read at once instead of
  // using up the 20 seconds.
  close(pipe_fds[1]);
  if (spawned != 0) {
    pid_ = -1;
    close(pipe_fds[0]);
    error_ = std::string("cannot start Xvfb (") + std::strerror(spawned) +
             "); scripts/setup installs it";
    return;
  }
  std::string number;
  pollfd fd{pipe_fds[0], POLLIN, 0};
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < until) {
    // A timeout or an interrupted poll just tries again. The 200 ms slices let the loop check its
    // deadline.
    if (poll(&fd, 1, 200) <= 0) continue;
    char c = 0;
    if (read(pipe_fds[0], &c, 1) != 1) break;
    if (c == '\n') break;
    // Digits arrive one at a time up to the newline, so "99\n" becomes ":99".
    number += c;
  }
  close(pipe_fds[0]);
  if (number.empty()) {
    error_ = "Xvfb did not say which display it opened";
    return;
  }
  name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  // Up to 250 checks 20 ms apart give Xvfb about five seconds to shut down before it is killed.
  for (int i = 0; i < 250; ++i) {
    int raw = 0;
    if (waitpid(pid_, &raw, WNOHANG) == pid_) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid_, SIGKILL);
  // SIGKILL cannot be caught or ignored, so this wait may block. It collects the child so that no
  // zombie remains.
  waitpid(pid_, nullptr, 0);
}

}  // namespace test
