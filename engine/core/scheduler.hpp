// Pending waits of timed sequences, and their resumption in the resume phase of a frame.
//
// Scaled and real waits sit in one min-heap per clock, keyed by due time then start order;
// one-frame waits sit in a list. A frame where nothing is due looks at two heap tops and an
// empty list, whatever the number of pending waits. A wait begun in frame F resumes no earlier
// than frame F + 1, so a wait of 0 seconds lasts exactly one frame.
#pragma once

#include <cstdint>
#include <queue>
#include <vector>

#include "engine/core/frame_waits.hpp"
#include "engine/core/handle_table.hpp"
#include "engine/core/sequence.hpp"

namespace engine {

class Clock;

class Scheduler {
 public:
  /// A scheduler counting the frames of `clock` (its world's).
  explicit Scheduler(const Clock& clock) : frame_waits_(clock) {}

  /// Absorbs the rounding of accumulated frame steps: a wait of 2 s at 60 frames per second
  /// ends after exactly 120 frames, not 121.
  static constexpr double time_tolerance = 1e-9;

  void add(WaitClock clock, double seconds, Handle sequence, std::uint64_t start_order,
           const Clock& now);
  /// Where sequences put their one-frame waits.
  FrameWaits& frame_waits() { return frame_waits_; }

  /// Resumes every sequence whose wait is over, in order: one-frame waits, then scaled
  /// waits, then real waits; each group by due time, then by start order (sequence.hpp spells
  /// it out, with the place of awaited sequences). Waits begun while resuming wait for a later
  /// frame.
  void resume_due(const Clock& now);

  std::size_t pending() const { return scaled_.size() + real_.size() + frame_waits_.size(); }
  /// True when some wait would be over in a frame whose clock reads `next`.
  bool any_due(const Clock& next) const;

  /// Allocates the start order of a newly started sequence.
  std::uint64_t next_start_order() { return ++started_; }

 private:
  struct Wait {
    double due;
    std::uint64_t order;
    std::uint64_t frame_begun;
    Handle sequence;
  };
  struct Later {
    bool operator()(const Wait& a, const Wait& b) const {
      return a.due != b.due ? a.due > b.due : a.order > b.order;
    }
  };
  using Heap = std::priority_queue<Wait, std::vector<Wait>, Later>;

  static void take_due(Heap& heap, double now, std::uint64_t frame, std::vector<Wait>& out);
  /// Moves the one-frame waits due in `frame` to frame_batch_, in start order.
  void take_due_frame_waits(std::uint64_t frame);

  FrameWaits frame_waits_;
  Heap scaled_;
  Heap real_;
  FrameWaits::List frame_batch_;
  std::vector<Wait> batch_;
  std::uint64_t started_ = 0;
};

}  // namespace engine
