// The transcript of a run: one entry per thing a visitor would see or hear, stamped with the
// simulated real time and the frame number, as readable text or as JSON lines for tools.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace sim {

enum class Format { text, json };

struct Entry {
  double time = 0.0;        // seconds of simulated real time
  std::uint64_t frame = 0;  // 0 before the first frame
  std::string kind;         // "scene", "shown", "hidden", "info", "warning", "error", "button",
                            // "animation", "sound", "url", "tap", "note", "failed", ...
  std::string subject;      // an object path, a scene name, or empty
  std::string text;         // the rest, as a sentence or a value
};

class Transcript {
 public:
  /// `colour`: mark levels and failures with terminal colours (text format only).
  Transcript(std::ostream& out, Format format, bool colour);

  void write(const Entry& entry);
  int failures() const { return failures_; }

 private:
  std::ostream& out_;
  Format format_;
  bool colour_;
  int failures_ = 0;
};

/// True when colour suits this output: a terminal, and NO_COLOR unset.
bool colour_wanted(int fd);

}  // namespace sim
