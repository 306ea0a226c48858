// A virtual X server for tests that open windows: Xvfb on a display number it picks itself
// (-displayfd), stopped by its process id when the object goes.
#pragma once

#include <sys/types.h>

#include <string>

namespace test {

class VirtualDisplay {
 public:
  /// Starts Xvfb with one screen of `width` x `height` at 24 bits; ok() tells whether it runs.
  VirtualDisplay(int width, int height);
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  bool ok() const { return pid_ > 0 && !name_.empty(); }
  /// Why it does not run.
  const std::string& error() const { return error_; }
  /// ":N", for DISPLAY.
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
  std::string error_;
};

}  // namespace test
