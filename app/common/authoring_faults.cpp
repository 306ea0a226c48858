#include "app/common/authoring_faults.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace app {

void AuthoringFaults::report(std::string text, engine::LogLevel level) {
  if (std::find(reported_.begin(), reported_.end(), text) != reported_.end()) return;
  reported_.push_back(text);
  owner_->log().write(level, std::move(text));
}

void AuthoringFaults::report_not_set(std::string_view setting) {
  report(fmt::format("{}: `{}` is not set.", owner_->type_name(), setting));
}

}  // namespace app
