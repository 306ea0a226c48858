/*
 * Writes a run's events, one line each, as aligned text columns or as JSON objects. write() counts
 * failures, drops what the detail level hides, then formats the entry; both formats take their
 * time from time_of(), so they show the same rounded value. The number of decimals is derived once
 * from the frame step and also sets the width of the time column, which keeps header() and the
 * entries in line.
 */
#include "sim/output/transcript.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "sim/output/text_escape.hpp"

namespace sim {

namespace {

const char* colour_of(std::string_view kind) {
  if (kind == "error" || kind == "failed") return "\x1b[31m";
  if (kind == "warning") return "\x1b[33m";
  if (kind == "scene") return "\x1b[1m";
  if (kind == "url" || kind == "animation" || kind == "sound") return "\x1b[36m";
  if (kind == "held") return "\x1b[32m";
  return nullptr;
}

int decimals_for(double frame_step) {
  const double per_second = 1.0 / frame_step;
  // One digit more than the frame rate needs, and at least 3: 60 frames a second give 3, 120 give
  // 4. The 1e-9 keeps an exact power of ten, such as 1000, from being rounded up a digit by
  // floating-point error. frame_step must be above zero.
  return std::max(3, static_cast<int>(std::ceil(std::log10(per_second) - 1e-9)) + 1);
}

}  // namespace

Transcript::Transcript(std::ostream& out, Format format, bool colour, double frame_step,
                       Detail detail)
    : out_(out),
      format_(format),
      colour_(colour && format == Format::text),
      frame_step_(frame_step),
      decimals_(decimals_for(frame_step)),
      detail_(detail) {}

double Transcript::time_of(std::uint64_t frame) const {
  const double scale = std::pow(10.0, decimals_);
  // At 60 frames a second, frame 1 is 0.01666... and becomes 0.017.
  return std::round(static_cast<double>(frame) * frame_step_ * scale) / scale;
}

void Transcript::header() {
  if (format_ != Format::text || detail_ == Detail::quiet) return;
  out_ << fmt::format("# {:>{}}  {:>6}  {:<10}{}\n", "time", 4 + decimals_, "frame", "kind",
                      "subject  text   ('>' marks the scenario's own steps; the app's words are "
                      "in quotes)");
}

void Transcript::record(const std::string& json_line) {
  // The line is passed through as it is, whatever the format and detail.
  out_ << json_line << '\n';
}

void Transcript::write(const Entry& e) {
  const bool failed = e.kind == "failed";
  if (failed) ++failures_;
  // Quiet output still shows failures.
  if (detail_ == Detail::quiet && !failed) return;
  if (format_ == Format::json) {
    nlohmann::ordered_json j;
    j["time"] = time_of(e.frame);
    j["frame"] = e.frame;
    j["kind"] = e.kind;
    if (e.scenario) j["by"] = "scenario";
    if (!e.subject.empty()) j["subject"] = e.subject;
    if (!e.text.empty()) j["text"] = e.text;
    out_ << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    return;
  }
  std::string body = escape_text(e.subject);
  if (!e.text.empty()) {
    const std::string text =
        e.quoted ? "\"" + escape_text(e.text, true) + "\"" : escape_text(e.text);
    body += body.empty() ? text : "  " + text;
  }
  const char* c = colour_ ? colour_of(e.kind) : nullptr;
  // The width 6 + decimals_ equals the header's "# " plus its 4 + decimals_. The kind is padded
  // inside the colour codes, so their bytes do not count towards its 10 columns.
  out_ << fmt::format("{:>{}.{}f}  {:>6} {}{}{:<10}{}{}\n", time_of(e.frame), 6 + decimals_,
                      decimals_, e.frame, e.scenario ? '>' : ' ', c ? c : "", e.kind,
                      c ? "\x1b[0m" : "", body);
}

bool colour_wanted(int fd) {
  const char* no_colour = std::getenv("NO_COLOR");
  // NO_COLOR set to an empty string counts as not set.
  if (no_colour && *no_colour) return false;
  return isatty(fd) == 1;
}

}  // namespace sim
