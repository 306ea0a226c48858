// getpid() for the web build. The C library's answers 42 in every process, so two programs
// under node that name a temporary file after their process (tests run side by side) would
// share it; here the host answers: node its own process id, a browser the C library's 42.
#include <emscripten.h>
#include <unistd.h>

namespace {

// The body is JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(int, host_process_id, (), {
  if (typeof process === "object" && process.versions && process.versions.node) return process.pid;
  return 42;
});
// clang-format on

}  // namespace

extern "C" pid_t getpid() {
  return static_cast<pid_t>(host_process_id());
}
