/*
 * Opens URLs by starting a separate program with the URL as its argument, without waiting for it
 * to finish. open() first screens the URL, then hands the command to the launcher; spawn_program
 * has the form of one and is built on posix_spawnp. Child processes are remembered and collected
 * on later calls, so finished ones do not pile up as zombies.
 */
#include "engine/platform/desktop_url_opener.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

extern char** environ;

namespace engine {

DesktopUrlOpener::DesktopUrlOpener(Log& log, std::string program, Launcher launcher)
    : log_(&log), program_(std::move(program)), launcher_(std::move(launcher)) {}

DesktopUrlOpener::~DesktopUrlOpener() {
  // Does not wait: a program still running outlives the opener.
  collect_finished();
}

std::vector<std::string> DesktopUrlOpener::command_for(const std::string& url) const {
  return {program_, url};
}

bool DesktopUrlOpener::open(const std::string& url) {
  collect_finished();
  const char* why = nullptr;
  if (url.empty()) {
    why = "it is empty";
  } else if (url.front() == '-') {
    why = "it starts with '-', which the opener would take for an option";
  } else if (url.find('\0') != std::string::npos) {
    why = "it holds a NUL byte";
  }
  if (why) {
    log_->error(fmt::format("Refused to open the URL \"{}\": {}.", url, why));
    return false;
  }
  if (!launcher_) {
    log_->error(fmt::format("Cannot open the URL \"{}\": no way to start {}.", url, program_));
    return false;
  }
  const Launch launch = launcher_(command_for(url));
  if (launch.error != 0) {
    log_->error(fmt::format("Cannot open the URL \"{}\": {} could not be started ({}).", url,
                            program_, std::strerror(launch.error)));
    return false;
  }
  // Only a real process id is kept: waitpid takes 0 or -1 to mean a whole group of children or any
  // child, and would collect ones started elsewhere.
  if (launch.child > 0) children_.push_back(launch.child);
  return true;
}

void DesktopUrlOpener::collect_finished() {
  std::erase_if(children_, [](pid_t child) {
    int status = 0;
    // 0: still running, keep it; the child itself, or an error (not ours any more): drop it.
    return waitpid(child, &status, WNOHANG) != 0;
  });
}

DesktopUrlOpener::Launch DesktopUrlOpener::spawn_program(const std::vector<std::string>& argv) {
  if (argv.empty()) return {EINVAL, -1};
  // posix_spawnp wants writable char pointers, so the strings are copied first. args points into
  // owned, which must not change until the spawn is done.
  std::vector<std::string> owned = argv;
  std::vector<char*> args;
  for (std::string& a : owned) args.push_back(a.data());
  args.push_back(nullptr);

  posix_spawn_file_actions_t files;
  posix_spawnattr_t attributes;
  int error = posix_spawn_file_actions_init(&files);
  if (error != 0) return {error, -1};
  error = posix_spawnattr_init(&attributes);
  if (error != 0) {
    posix_spawn_file_actions_destroy(&files);
    return {error, -1};
  }
  // The program starts with no signal blocked, whatever the tool had blocked.
  sigset_t none;
  sigemptyset(&none);
  if (error == 0) error = posix_spawnattr_setsigmask(&attributes, &none);
  // The mask is ignored unless this flag is set.
  if (error == 0) error = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  // Input reads as empty and standard output is thrown away; error output stays shared with the
  // tool.
  if (error == 0) error = posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  if (error == 0) error = posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  pid_t child = -1;
  if (error == 0) error = posix_spawnp(&child, args[0], &files, &attributes, args.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
  if (error != 0) return {error, -1};
  return {0, child};
}

void use_desktop_url_opener(World& world, DesktopUrlOpener::Launcher launcher) {
  auto opener = std::make_shared<DesktopUrlOpener>(world.log(), DesktopUrlOpener::default_program,
                                                   std::move(launcher));
  // A std::function must be copyable, so the opener is shared by the handler's copies and lives as
  // long as the last of them.
  world.set_url_handler([opener](const std::string& url) { return opener->open(url); });
}

}  // namespace engine
