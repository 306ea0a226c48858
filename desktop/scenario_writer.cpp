#include "desktop/scenario_writer.hpp"

#include <fmt/format.h>

namespace desktop {

ScenarioWriter::ScenarioWriter(std::ostream& out, double frame_step)
    : out_(out), frame_step_(frame_step) {}

void ScenarioWriter::write(std::string_view text) {
  out_ << text << '\n';
  out_.flush();  // a window that is killed keeps what it recorded so far
  ++written_;
}

void ScenarioWriter::flush_wait() {
  if (pending_frames_ <= 0) return;
  const int n = pending_frames_;
  pending_frames_ = 0;
  // Longer waits say how long they last; a frame or a few between moves speak for themselves.
  if (n < 10)
    write(fmt::format("wait {} frames", n));
  else
    write(fmt::format("wait {} frames  # {:.3f} s", n, n * frame_step_));
}

void ScenarioWriter::comment(std::string_view text) {
  flush_wait();
  write(fmt::format("# {}", text));
}

void ScenarioWriter::line(std::string_view command) {
  flush_wait();
  write(command);
}

void ScenarioWriter::frames(int n) {
  if (n > 0) pending_frames_ += n;
}

void ScenarioWriter::finish() {
  flush_wait();
}

}  // namespace desktop
