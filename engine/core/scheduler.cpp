#include "engine/core/scheduler.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/clock.hpp"

namespace engine {

void Scheduler::add(WaitClock clock, double seconds, Handle sequence, std::uint64_t start_order,
                    const Clock& now) {
  // NaN and negative waits last one frame; an infinite one never ends, like a frozen clock.
  if (!(seconds > 0.0)) seconds = 0.0;
  switch (clock) {
    case WaitClock::frame: {
      // Only through the promise, which keeps the frame: a frame wait never comes here.
      if (void* frame = HandleTable::shared().lookup(sequence))
        frame_waits_.push(frame, sequence, start_order);
      break;
    }
    case WaitClock::scaled:
      scaled_.push(Wait{now.time() + seconds, start_order, now.frame(), sequence});
      break;
    case WaitClock::real:
      real_.push(Wait{now.real_time() + seconds, start_order, now.frame(), sequence});
      break;
  }
}

void Scheduler::take_due(Heap& heap, double now, std::uint64_t frame, std::vector<Wait>& out) {
  std::vector<Wait> too_fresh;
  while (!heap.empty() && heap.top().due <= now + time_tolerance) {
    if (heap.top().frame_begun >= frame) {
      too_fresh.push_back(heap.top());
    } else {
      out.push_back(heap.top());
    }
    heap.pop();
  }
  for (const Wait& w : too_fresh) heap.push(w);
}

void FrameWaits::List::grow_and_push(void* frame, Handle sequence) {
  const std::size_t size = this->size();
  const std::size_t capacity = size < 32 ? 64 : 2 * size;
  std::unique_ptr<Entry[]> grown(new Entry[capacity]);
  std::copy(begin(), end(), grown.get());
  grown[size] = Entry{frame, sequence};
  data_ = std::move(grown);
  end_ = data_.get() + size + 1;
  capacity_end_ = data_.get() + capacity;
}

void Scheduler::take_due_frame_waits(std::uint64_t frame) {
  FrameWaits& w = frame_waits_;
  using Promise = Sequence::promise_type;
  auto promise_of = [](const FrameWaits::Entry& e) -> Promise& {
    return std::coroutine_handle<Promise>::from_address(e.frame).promise();
  };
  if (w.freed_) {
    // Some frame went away while waiting: drop what no longer names a live sequence.
    w.freed_ = false;
    std::size_t before_fresh = 0;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < w.entries_.size(); ++i) {
      const FrameWaits::Entry e = w.entries_[i];
      if (HandleTable::shared().lookup(e.sequence) == nullptr) continue;
      if (i < w.fresh_begin_) ++before_fresh;
      w.entries_[kept++] = e;
    }
    w.entries_.truncate(kept);
    w.fresh_begin_ = before_fresh;
  }
  // Those begun in this very frame wait for the next one.
  const std::size_t due = w.fresh_frame_ < frame ? w.entries_.size() : w.fresh_begin_;
  frame_batch_.clear();
  frame_batch_.swap(w.entries_);
  if (due < frame_batch_.size()) {
    for (std::size_t i = due; i < frame_batch_.size(); ++i)
      w.entries_.push(frame_batch_[i].frame, frame_batch_[i].sequence);
    frame_batch_.truncate(due);
  }
  w.fresh_begin_ = 0;
  if (!w.in_order_) {
    std::stable_sort(frame_batch_.begin(), frame_batch_.end(),
                     [&](const FrameWaits::Entry& a, const FrameWaits::Entry& b) {
                       return promise_of(a).start_order < promise_of(b).start_order;
                     });
  }
  // What stays is the fresh part, pushed in order unless told otherwise.
  w.in_order_ = true;
  w.last_order_ = 0;
  for (const FrameWaits::Entry& e : w.entries_) {
    const std::uint64_t order = promise_of(e).start_order;
    if (order < w.last_order_) w.in_order_ = false;
    w.last_order_ = order;
  }
}

bool Scheduler::any_due(const Clock& next) const {
  // Every one-frame wait was begun before the next frame: each one is due in it.
  return frame_waits_.size() > 0 ||
         (!scaled_.empty() && scaled_.top().due <= next.time() + time_tolerance) ||
         (!real_.empty() && real_.top().due <= next.real_time() + time_tolerance);
}

void Scheduler::resume_due(const Clock& now) {
  take_due_frame_waits(now.frame());
  batch_.clear();
  take_due(scaled_, now.time(), now.frame(), batch_);
  take_due(real_, now.real_time(), now.frame(), batch_);

  // Resuming may add waits and destroy owners. A destroyed owner cancels its sequences at once
  // and frees them only at the end of the frame, so every frame of the batch is still there;
  // should one be freed all the same (a scene replaced from inside a sequence), the rest of the
  // batch is checked against the handle table.
  FrameWaits::List frames;
  frames.swap(frame_batch_);
  for (const FrameWaits::Entry& e : frames) {
    if (frame_waits_.freed_ && HandleTable::shared().lookup(e.sequence) == nullptr) continue;
    auto h = std::coroutine_handle<Sequence::promise_type>::from_address(e.frame);
    if (!h.promise().cancelled) h.resume();
  }
  frames.clear();
  frame_batch_.swap(frames);

  // The timed waits are checked against the handle table right before they resume.
  std::vector<Wait> batch;
  batch.swap(batch_);
  for (const Wait& w : batch) {
    if (void* frame = HandleTable::shared().lookup(w.sequence)) {
      std::coroutine_handle<>::from_address(frame).resume();
    }
  }
  batch.clear();
  batch_.swap(batch);
}

}  // namespace engine
