/*
 * Writes entries as aligned text or as JSON objects, and counts those of kind "failed" in both
 * formats. Colour is settled in the constructor, so JSON output never gets terminal codes from
 * here.
 */
#include "sim/transcript.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

namespace sim {

Transcript::Transcript(std::ostream& out, Format format, bool colour)
    : out_(out), format_(format), colour_(colour && format == Format::text) {}

namespace {

const char* colour_of(std::string_view kind) {
  if (kind == "error" || kind == "failed") return "\x1b[31m";
  if (kind == "warning") return "\x1b[33m";
  if (kind == "scene") return "\x1b[1m";
  if (kind == "url" || kind == "animation" || kind == "sound") return "\x1b[36m";
  return nullptr;
}

}  // namespace

void Transcript::write(const Entry& e) {
  if (e.kind == "failed") ++failures_;
  if (format_ == Format::json) {
    nlohmann::ordered_json j;
    j["time"] = e.time;
    j["frame"] = e.frame;
    j["kind"] = e.kind;
    if (!e.subject.empty()) j["subject"] = e.subject;
    if (!e.text.empty()) j["text"] = e.text;
    // Invalid UTF-8 is replaced, since dump would otherwise throw on it; the indent of -1 keeps
    // the object on one line.
    out_ << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    return;
  }
  std::string body = e.subject;
  if (!e.text.empty()) body += body.empty() ? e.text : "  " + e.text;
  const char* c = colour_ ? colour_of(e.kind) : nullptr;
  // The colour codes are separate arguments, so the padding to 10 counts only the letters of the
  // kind.
  out_ << fmt::format("{:9.3f}  {:>6}  {}{:<10}{}{}\n", e.time, e.frame, c ? c : "", e.kind,
                      c ? "\x1b[0m" : "", body);
}

bool colour_wanted(int fd) {
  const char* no_colour = std::getenv("NO_COLOR");
  // An empty NO_COLOR counts as unset.
  if (no_colour && *no_colour) return false;
  return isatty(fd) == 1;
}

}  // namespace sim
