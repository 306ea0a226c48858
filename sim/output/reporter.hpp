// What plinth says besides transcripts: errors of exit status 2 ("file:line:column: message"
// on standard error, or JSON records), warnings, "ok" lines of a check and the summary of a run.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/result.hpp"
#include "sim/output/transcript.hpp"

namespace sim {

/// How one scenario of a run went.
struct ScenarioOutcome {
  std::string file;
  int held = 0;          // expectations that held
  int failed = 0;        // expectations that failed
  int steps_failed = 0;  // steps that could not be carried out (no object at a path...)
  std::string first_failure;
  bool passed() const { return failed == 0 && steps_failed == 0; }
};

class Reporter {
 public:
  /// Text goes to `err` (errors, warnings, summary) and `out` (check's "ok" lines); JSON
  /// records all go to `out`, one per line, and the summary also to `err`.
  Reporter(std::ostream& out, std::ostream& err, Format format)
      : out_(out), err_(err), format_(format) {}

  void errors(const engine::Errors& errors);
  void warnings(const engine::Errors& warnings);
  /// A message of plinth's own ("plinth: ..."), an error unless `warning`.
  void message(const std::string& text, bool warning = false);
  /// A line of plinth's own that is neither: where a run's pictures went, say.
  void note(const std::string& text);
  void ok(const std::string& file);
  /// The end of a run: scenarios passed and failed, expectations held and failed, the first
  /// failure of each scenario that failed.
  void summary(const std::vector<ScenarioOutcome>& outcomes, bool stopped_early);
  /// The end of a check.
  void checked(int files, int errors, int warnings);

 private:
  void error_record(const engine::Error& e, const char* kind);

  std::ostream& out_;
  std::ostream& err_;
  Format format_;
};

}  // namespace sim
