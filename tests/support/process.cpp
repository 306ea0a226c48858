/*
 * Starts child programs with posix_spawnp and turns the way they end into one status number.
 * run_program() connects pipes, reads both outputs until they close and only then collects the
 * child, while BackgroundProgram sends output to files and checks on the child without blocking.
 * Both build their arguments and environment through the same helpers. In BackgroundProgram,
 * running() is the one place that collects the child, and wait() and stop() go through it.
 */
#include "tests/support/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace test {

namespace {

// Decodes the raw value from waitpid: exit(3) gives 3, and an end by SIGKILL (9) gives 137.
int exit_status_of(int raw) {
  if (WIFEXITED(raw)) return WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
  return -1;
}

// A null-terminated char* array as posix_spawn wants it. The pointers lead into the owned strings,
// so those must not change, and this object must outlive the spawn call.
struct Strings {
  std::vector<std::string> owned;
  std::vector<char*> pointers;
  explicit Strings(std::vector<std::string> s) : owned(std::move(s)) {
    for (std::string& x : owned) pointers.push_back(x.data());
    pointers.push_back(nullptr);
  }
};

}  // namespace

std::vector<std::string> environment_with(const std::vector<std::string>& changes) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  for (const std::string& c : changes) {
    // The name keeps its "=", so "A=1" replaces "A=..." but leaves "AB=..." alone. A bare "A=" is
    // no longer than its name and is therefore only removed.
    const std::string name = c.substr(0, c.find('=') + 1);
    std::erase_if(env, [&](const std::string& e) { return e.starts_with(name); });
    if (c.size() > name.size()) env.push_back(c);
  }
  return env;
}

ProgramOutput run_program(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                          const std::string& input) {
  ProgramOutput result;
  int out[2], err[2], in[2];
  if (pipe(out) != 0 || pipe(err) != 0 || pipe(in) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  // The child has its copies at 0, 1 and 2 by now. A leftover write end of its own input would
  // keep it from ever seeing the end of that input.
  for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
    posix_spawn_file_actions_addclose(&actions, fd);
  Strings args(argv);
  Strings vars(environment_with(env));
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, args.pointers[0], &actions, nullptr, args.pointers.data(),
                                   vars.pointers.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent gives up the child's ends. If it kept the write ends, the reads below would never
  // report end of file.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (spawned == 0 && !input.empty()) {
    const ssize_t written = write(in[1], input.data(), input.size());
    (void)written;
  }
  close(in[1]);
  if (spawned != 0) {
    close(out[0]);
    close(err[0]);
    result.err = std::strerror(spawned);
    return result;
  }
  // Both outputs are watched together, so a child that fills one pipe is not stuck while the
  // parent waits on the other.
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open_fds = 2;
  char buffer[65536];
  while (open_fds > 0) {
    if (poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      // A hang-up counts as readable too: remaining bytes are read first, then a read of 0 closes
      // the pipe. poll skips entries whose descriptor is -1.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_fds;
      } else {
        (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
      }
    }
  }
  int raw = 0;
  waitpid(pid, &raw, 0);
  result.status = exit_status_of(raw);
  return result;
}

BackgroundProgram::BackgroundProgram(const std::vector<std::string>& argv,
                                     const std::vector<std::string>& env,
                                     const std::string& out_file, const std::string& err_file) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  Strings args(argv);
  Strings vars(environment_with(env));
  if (posix_spawnp(&pid_, args.pointers[0], &actions, nullptr, args.pointers.data(),
                   vars.pointers.data()) != 0)
    pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
}

BackgroundProgram::~BackgroundProgram() {
  stop();
}

bool BackgroundProgram::running() {
  if (pid_ <= 0) return false;
  int raw = 0;
  const pid_t r = waitpid(pid_, &raw, WNOHANG);
  if (r == pid_) {
    status_ = exit_status_of(raw);
    // Once collected, the process id may be given to another process, so it is forgotten here and
    // stop() cannot signal a stranger.
    pid_ = -1;
    return false;
  }
  return r == 0;
}

int BackgroundProgram::wait(double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (running()) {
    // Checked only after running(), so even wait(0) notices a program that has already ended.
    if (std::chrono::steady_clock::now() >= until) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return status_;
}

int BackgroundProgram::stop() {
  if (!running()) return status_;
  kill(pid_, SIGTERM);
  // A program that ended has its id cleared, so the second test recognises the end even without
  // relying on the status.
  if (wait(5.0) >= 0 || pid_ <= 0) return status_;
  kill(pid_, SIGKILL);
  wait(5.0);
  return status_;
}

}  // namespace test
