/*
 * Remembers the texts already logged and compares them whole, so two faults that differ only in an
 * index or a path are both logged.
 */
#include "app/common/authoring_faults.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace app {

void AuthoringFaults::report(std::string text, engine::LogLevel level) {
  if (!reported_) reported_ = std::make_unique<std::vector<std::string>>();
  std::vector<std::string>& reported = *reported_;
  if (std::find(reported.begin(), reported.end(), text) != reported.end()) return;
  // Stored as a copy first, because the log call then moves the text away.
  reported.push_back(text);
  owner_->log().write(level, std::move(text));
}

void AuthoringFaults::report_not_set(std::string_view setting) {
  report(fmt::format("{}: `{}` is not set.", owner_->type_name(), setting));
}

}  // namespace app
