#include "app/common/authoring_faults.hpp"

#include <algorithm>

#include "engine/core/log.hpp"

namespace app {

void AuthoringFaults::report(engine::Log& log, const std::string& text) {
  if (std::find(reported_.begin(), reported_.end(), text) != reported_.end()) return;
  reported_.push_back(text);
  log.error(text);
}

}  // namespace app
