// posix_spawnp() for the web build, whose C library declares it but cannot start programs
// (neither node's sandbox nor a browser lets the module do so): it fails as a C library does
// when a program cannot be started, so callers log the failure and go on.
#include <spawn.h>

#include <cerrno>

extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*,
                            const posix_spawnattr_t*, char* const[], char* const[]) {
  return ENOSYS;
}
