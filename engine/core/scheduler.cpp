#include "engine/core/scheduler.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/clock.hpp"

namespace engine {

void Scheduler::add(WaitClock clock, double seconds, Handle sequence, std::uint64_t start_order,
                    const Clock& now) {
  // NaN and negative waits last one frame; an infinite one never ends, like a frozen clock.
  if (!(seconds > 0.0)) seconds = 0.0;
  switch (clock) {
    case WaitClock::frame:
      add_next_frame(sequence, start_order, now.frame());
      break;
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

bool Scheduler::any_due(const Clock& next) const {
  return !next_frame_.empty() ||
         (!scaled_.empty() && scaled_.top().due <= next.time() + time_tolerance) ||
         (!real_.empty() && real_.top().due <= next.real_time() + time_tolerance);
}

void Scheduler::resume_due(const Clock& now) {
  batch_.clear();
  {
    // One-frame waits sit in the order they were begun, and the clock's frame only grows: the
    // ones begun before this frame are a prefix, due now; the ones begun in it wait.
    const auto fresh = std::find_if(next_frame_.begin(), next_frame_.end(),
                                    [&](const Wait& w) { return w.frame_begun >= now.frame(); });
    if (fresh == next_frame_.end()) {
      batch_.swap(next_frame_);
    } else {
      batch_.assign(next_frame_.begin(), fresh);
      next_frame_.erase(next_frame_.begin(), fresh);
    }
    auto by_start = [](const Wait& a, const Wait& b) { return a.order < b.order; };
    // Resumed in start order, they wait again in start order: mostly sorted already.
    if (!std::is_sorted(batch_.begin(), batch_.end(), by_start))
      std::stable_sort(batch_.begin(), batch_.end(), by_start);
  }
  take_due(scaled_, now.time(), now.frame(), batch_);
  take_due(real_, now.real_time(), now.frame(), batch_);

  // Resuming may add waits and destroy owners; the batch is ours, and each entry is checked
  // against the handle table right before it resumes.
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
