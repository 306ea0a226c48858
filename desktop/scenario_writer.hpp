// The recording: the scenario lines the window ran, written as they run, with the frames
// between them merged into one wait each. Waits count frames, so that a replay steps exactly
// the frames the window stepped whatever the frame rate; a comment gives the time they stand for.
#pragma once

#include <ostream>
#include <string_view>

namespace desktop {

class ScenarioWriter {
 public:
  /// `frame_step`: seconds per frame, for the comments only.
  ScenarioWriter(std::ostream& out, double frame_step);
  ScenarioWriter(const ScenarioWriter&) = delete;
  ScenarioWriter& operator=(const ScenarioWriter&) = delete;

  /// A comment line ("# text"), after any pending wait.
  void comment(std::string_view text);
  /// A command line, after any pending wait.
  void line(std::string_view command);
  /// `n` more frames waited since the last line.
  void frames(int n);
  /// Writes the pending wait; the file then holds every frame stepped.
  void finish();

  /// The line number the next command line will have.
  int next_line() const { return written_ + 1 + (pending_frames_ > 0 ? 1 : 0); }

 private:
  void write(std::string_view text);
  void flush_wait();

  std::ostream& out_;
  double frame_step_;
  int pending_frames_ = 0;
  int written_ = 0;
};

}  // namespace desktop
