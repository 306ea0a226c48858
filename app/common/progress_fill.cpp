/*
 * Advances a progress bar by frame time in a coroutine that yields once per frame.
 */
#include "app/common/progress_fill.hpp"

#include <algorithm>

#include "engine/core/clock.hpp"
#include "engine/ui/progress_bar.hpp"

namespace app {

engine::Sequence fill_progress_bar(engine::Component& owner, engine::Ref<engine::ProgressBar> bar,
                                   double duration) {
  double elapsed = 0.0;
  do {
    elapsed += owner.clock().frame_time();
    // Looked up again each frame, since the bar can be destroyed while the sequence waits.
    if (engine::ProgressBar* shown = bar.get())
      shown->set_value(static_cast<float>(std::clamp(elapsed / duration, 0.0, 1.0)));
    co_await engine::wait_frame();
  } while (elapsed < duration);
}

}  // namespace app
