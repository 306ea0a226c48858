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

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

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

  /// A growable array whose push is a compare and a store, growing out of line, so that a
  /// coroutine's wait inlines to a few instructions and keeps few registers.
  class List {
   public:
    List() = default;
    List(List&& other) noexcept { swap(other); }
    List& operator=(List&& other) noexcept {
      List moved(std::move(other));
      swap(moved);
      return *this;
    }

    void push(void* frame, Handle sequence) {
      if (end_ == capacity_end_) [[unlikely]] {
        grow_and_push(frame, sequence);
        return;
      }
      end_->frame = frame;
      end_->sequence = sequence;
      ++end_;
    }
    Entry* begin() const { return data_.get(); }
    Entry* end() const { return end_; }
    std::size_t size() const { return static_cast<std::size_t>(end_ - data_.get()); }
    bool empty() const { return end_ == data_.get(); }
    Entry& operator[](std::size_t i) const { return data_[i]; }
    /// Keeps the first `n` entries.
    void truncate(std::size_t n) { end_ = data_.get() + n; }
    void clear() { end_ = data_.get(); }
    void swap(List& other) noexcept {
      std::swap(data_, other.data_);
      std::swap(end_, other.end_);
      std::swap(capacity_end_, other.capacity_end_);
    }

   private:
    [[gnu::noinline]] void grow_and_push(void* frame, Handle sequence);

    std::unique_ptr<Entry[]> data_;
    Entry* end_ = nullptr;
    Entry* capacity_end_ = nullptr;
  };

  void push(void* frame, Handle sequence, std::uint64_t start_order) {
    const std::uint64_t now_frame = clock_->frame();
    if (now_frame != fresh_frame_) [[unlikely]] {
      fresh_frame_ = now_frame;
      fresh_begin_ = entries_.size();
    }
    if (start_order < last_order_) [[unlikely]]
      in_order_ = false;
    last_order_ = start_order;
    entries_.push(frame, sequence);
  }

  std::size_t size() const { return entries_.size(); }
  /// A coroutine frame was freed with an entry here: check every entry before the next resume.
  void frame_freed() { freed_ = true; }

 private:
  friend class Scheduler;

  const Clock* clock_;
  List entries_;
  std::size_t fresh_begin_ = 0;
  std::uint64_t fresh_frame_ = 0;
  std::uint64_t last_order_ = 0;
  bool in_order_ = true;
  bool freed_ = false;
};

}  // namespace engine
