// One-frame waits of timed sequences: the most common wait, kept to a push on the way in and a
// direct resume on the way out.
//
// Entries sit in the order they were begun; those begun in the frame that is running (the
// fresh ones, from `fresh_begin`) wait for the next one. Each entry keeps the coroutine frame
// itself, so that resuming needs no look-up: a destroyed owner marks its sequences cancelled in
// their promises, and only when a frame was freed while waiting are the entries checked against
// the handle table before anything resumes. Most are pushed in start order (they were resumed in
// it); the list only remembers whether that still holds, so sorting is rare.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/clock.hpp"
#include "engine/core/handle_table.hpp"

namespace engine {

class FrameWaits {
 public:
  /// The clock whose frames the waits count.
  explicit FrameWaits(const Clock& clock) : clock_(&clock) {}

  struct Entry {
    void* frame;
    Handle sequence;
  };

  void push(void* frame, Handle sequence, std::uint64_t start_order) {
    const std::uint64_t now_frame = clock_->frame();
    if (now_frame != fresh_frame_) {
      fresh_frame_ = now_frame;
      fresh_begin_ = entries_.size();
    }
    if (start_order < last_order_) in_order_ = false;
    last_order_ = start_order;
    entries_.push_back(Entry{frame, sequence});
  }

  std::size_t size() const { return entries_.size(); }
  /// A coroutine frame was freed with an entry here: check every entry before the next resume.
  void frame_freed() { freed_ = true; }

 private:
  friend class Scheduler;

  const Clock* clock_;
  std::vector<Entry> entries_;
  std::size_t fresh_begin_ = 0;
  std::uint64_t fresh_frame_ = 0;
  std::uint64_t last_order_ = 0;
  bool in_order_ = true;
  bool freed_ = false;
};

}  // namespace engine
