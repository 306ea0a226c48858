// Authoring faults: a missing reference is logged as an error once per component and fault,
// so that a per-frame update with a missing reference does not flood the log while it goes on
// skipping the step that needs it.
#pragma once

#include <string>
#include <vector>

namespace engine {
class Log;
}

namespace app {

class AuthoringFaults {
 public:
  /// Logs `text` as an error unless this owner has already reported the same text.
  void report(engine::Log& log, const std::string& text);

 private:
  std::vector<std::string> reported_;
};

}  // namespace app
