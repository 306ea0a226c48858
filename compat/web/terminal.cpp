// isatty() for the web build. The C library's answers yes for standard output even when node
// writes it to a pipe, so a program would colour what a tool reads; here the host answers:
// node for its own streams, and no in a browser, which has no terminal.
#include <emscripten.h>

#include <cerrno>

namespace {

// The body is JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(int, host_says_terminal, (int fd), {
  if (typeof process === "object" && process.versions && process.versions.node) {
    return require("tty").isatty(fd) ? 1 : 0;
  }
  return 0;
});
// clang-format on

}  // namespace

extern "C" int isatty(int fd) {
  if (host_says_terminal(fd) == 1) return 1;
  errno = ENOTTY;
  return 0;
}
