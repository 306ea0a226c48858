/*
 * Prints a run's diagnostics and results, either as JSON records, one per line on out_, or as
 * readable text that goes mostly to err_. The format fixed at construction picks the branch in
 * each method, and the object keeps no other state, so calls may come in any order. JSON strings
 * pass through dump(), while text coming from outside passes through escape_text(), so neither can
 * break the one-line-per-message layout. The run's summary totals the per-scenario outcomes it is
 * handed and, in JSON format, is written to both streams.
 */
#include "sim/output/reporter.hpp"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "sim/output/text_escape.hpp"

namespace sim {

namespace {

std::string dump(const nlohmann::ordered_json& j) {
  // An indent of -1 keeps the record on a single line. The replace handler turns invalid UTF-8
  // into U+FFFD, where the library's default would throw in the middle of a report.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string plural(int n, const char* one, const char* many) {
  return fmt::format("{} {}", n, n == 1 ? one : many);
}

}  // namespace

void Reporter::error_record(const engine::Error& e, const char* kind) {
  nlohmann::ordered_json j;
  j["kind"] = kind;
  j["file"] = e.file;
  // Zero or less means the position is unknown, so the key is left out and readers must not count
  // on it.
  if (e.line > 0) j["line"] = e.line;
  if (e.column > 0) j["column"] = e.column;
  if (!e.place.empty()) j["place"] = e.place;
  j["message"] = e.message;
  out_ << dump(j) << '\n';
}

void Reporter::errors(const engine::Errors& errors) {
  for (const engine::Error& e : errors) {
    if (format_ == Format::json)
      error_record(e, e.warning ? "warning" : "error");
    else
      err_ << escape_text(e.text()) << '\n';
  }
}

void Reporter::warnings(const engine::Errors& warnings) {
  errors(warnings);
}

void Reporter::message(const std::string& text, bool warning) {
  if (format_ == Format::json) {
    nlohmann::ordered_json j;
    j["kind"] = warning ? "warning" : "error";
    j["message"] = text;
    out_ << dump(j) << '\n';
  } else {
    err_ << "plinth: " << escape_text(text) << '\n';
  }
}

void Reporter::note(const std::string& text) {
  if (format_ == Format::json) {
    nlohmann::ordered_json j;
    j["kind"] = "note";
    j["message"] = text;
    out_ << dump(j) << '\n';
  } else {
    err_ << "plinth: " << escape_text(text) << '\n';
  }
}

void Reporter::ok(const std::string& file) {
  if (format_ == Format::json) {
    nlohmann::ordered_json j;
    j["kind"] = "ok";
    j["file"] = file;
    out_ << dump(j) << '\n';
  } else {
    out_ << escape_text(file) << ": ok\n";
  }
}

void Reporter::summary(const std::vector<ScenarioOutcome>& outcomes, bool stopped_early) {
  int passed = 0;
  int held = 0;
  int failed = 0;
  int steps = 0;
  for (const ScenarioOutcome& o : outcomes) {
    // passed() is a bool and adds 0 or 1. A scenario with 4 held, 0 failed and 1 step not carried
    // out adds 0 here, so it counts as failed although none of its expectations did.
    passed += o.passed();
    held += o.held;
    failed += o.failed;
    steps += o.steps_failed;
  }
  const int scenarios = static_cast<int>(outcomes.size());
  if (format_ == Format::json) {
    nlohmann::ordered_json j;
    j["kind"] = "result";
    j["scenarios"] = scenarios;
    j["passed"] = passed;
    j["failed"] = scenarios - passed;
    j["expectations_held"] = held;
    j["expectations_failed"] = failed;
    j["steps_failed"] = steps;
    if (stopped_early) j["stopped"] = "at the first failure";
    nlohmann::ordered_json first = nlohmann::ordered_json::array();
    for (const ScenarioOutcome& o : outcomes)
      if (!o.passed()) first.push_back(o.first_failure);
    if (!first.empty()) j["first_failures"] = first;
    // No return follows: the readable summary below is written in JSON format too, but to err_, so
    // out_ still holds nothing but records.
    out_ << dump(j) << '\n';
  }
  std::string line =
      fmt::format("plinth: {}: {} passed, {} failed; {}: {} held, {} failed",
                  plural(scenarios, "scenario", "scenarios"), passed, scenarios - passed,
                  plural(held + failed, "expectation", "expectations"), held, failed);
  if (steps > 0)
    line += fmt::format("; {} could not be carried out", plural(steps, "step", "steps"));
  if (stopped_early) line += " (stopped at the first failure)";
  err_ << line << '\n';
  for (const ScenarioOutcome& o : outcomes)
    if (!o.passed()) err_ << "  " << escape_text(o.first_failure) << '\n';
}

void Reporter::checked(int files, int errors, int warnings) {
  // In text format a check ends without totals.
  if (format_ != Format::json) return;
  nlohmann::ordered_json j;
  j["kind"] = "result";
  j["files"] = files;
  j["errors"] = errors;
  j["warnings"] = warnings;
  out_ << dump(j) << '\n';
}

}  // namespace sim
