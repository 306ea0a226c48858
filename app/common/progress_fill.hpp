// Filling a progress bar over a duration of frame time, one frame at a time: the loading bars
// of the AR overlay's way back to the map and of the tracking recovery.
#pragma once

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/sequence.hpp"

namespace engine {
class ProgressBar;
}

namespace app {

/// A sequence of `owner` that, in the frame it starts and in every frame after, adds that
/// frame's frame time to the time elapsed, sets `bar` to elapsed / `duration` (clamped to 0..1)
/// and waits a frame; it ends in the first frame that finds the elapsed time at or past
/// `duration`, one frame after the bar reached 1. An empty `bar` is skipped, the timing stays.
engine::Sequence fill_progress_bar(engine::Component& owner, engine::Ref<engine::ProgressBar> bar,
                                   double duration);

}  // namespace app
