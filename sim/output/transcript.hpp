// The transcript of a run: one entry per thing a visitor would see or hear, and per step the
// scenario took, stamped with the frame and its exact time (frame x frame step), as readable
// text or as JSON lines for tools.
//
// Text: a header naming the columns, then one line per entry: time, frame, a '>' for the
// scenario's own steps (gestures, tracking, notes, expectations), kind, subject, text. The app's
// own words (log lines) are in quotes; every control character from content is escaped, so no
// content can forge a line. JSON: one object per line, "by": "scenario" on the scenario's own.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace sim {

enum class Format { text, json };

/// How much of a run is written: failures only, what happened, or also every step's
/// scenario line and every expectation that held.
enum class Detail { quiet, normal, verbose };

struct Entry {
  std::uint64_t frame = 0;  // 0 before the first frame
  std::string kind;         // "scene", "shown", "hidden", "info", "warning", "error", "button",
                            // "animation", "sound", "url", "tap", "note", "failed", ...
  std::string subject;      // an object path, a scene name, or empty
  std::string text;         // the rest, as a sentence or a value
  bool quoted = false;      // the text is the app's own words: shown in quotes
  bool scenario = false;    // the scenario's own step, not the app's doing
};

class Transcript {
 public:
  /// `frame_step`: seconds per frame, for the times. `colour`: mark levels and failures with
  /// terminal colours (text format only).
  Transcript(std::ostream& out, Format format, bool colour, double frame_step,
             Detail detail = Detail::normal);

  /// The header line of the text format (nothing in JSON); written once, before the entries.
  void header();
  void write(const Entry& entry);
  /// A JSON record of its own (errors, results), for the JSON format: written as it is.
  void record(const std::string& json_line);
  int failures() const { return failures_; }
  Format format() const { return format_; }
  Detail detail() const { return detail_; }

  /// The frame's time in seconds, rounded to the precision the frame step needs.
  double time_of(std::uint64_t frame) const;
  /// Decimals of a time: enough to tell frames apart, at least 3.
  int decimals() const { return decimals_; }

 private:
  std::ostream& out_;
  Format format_;
  bool colour_;
  double frame_step_;
  int decimals_;
  Detail detail_;
  int failures_ = 0;
};

/// True when colour suits this output: a terminal, and NO_COLOR unset.
bool colour_wanted(int fd);

}  // namespace sim
