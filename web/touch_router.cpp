/*
 * Turns browser touch events into engine presses, moves, releases and cancels. The finger map
 * carries each identifier's engine id from its start to its end or cancel, so feed must get events
 * in the order they happened.
 */
#include "web/touch_router.hpp"

#include "engine/core/input.hpp"

namespace web {

// At css_height 600 and pixel_ratio 2, the point (50, 100) becomes (100, 1000).
engine::Vec2 to_screen(double x, double y, const Viewport& viewport) {
  return {static_cast<float>(x * viewport.pixel_ratio),
          static_cast<float>((viewport.css_height - y) * viewport.pixel_ratio)};
}

// The search ends because the map is finite: with fingers 0 and 2 down it returns 1.
int TouchRouter::free_finger() const {
  for (int id = 0;; ++id) {
    bool used = false;
    for (const auto& [identifier, finger] : fingers_) used |= finger == id;
    if (!used) return id;
  }
}

void TouchRouter::feed(engine::Input& input, TouchEventKind kind,
                       const std::vector<BrowserTouch>& changed, const Viewport& viewport) {
  for (const BrowserTouch& t : changed) {
    const engine::Vec2 at = to_screen(t.x, t.y, viewport);
    auto it = fingers_.find(t.identifier);
    switch (kind) {
      case TouchEventKind::start:
        if (it != fingers_.end()) {
          input.release(it->second);
          // Erased before free_finger runs, so the restarted touch can get its old id back.
          fingers_.erase(it);
        }
        {
          const int finger = free_finger();
          fingers_[t.identifier] = finger;
          input.press(finger, at);
        }
        break;
      case TouchEventKind::move:
        if (it != fingers_.end()) input.move(it->second, at);
        break;
      case TouchEventKind::end:
      case TouchEventKind::cancel:
        if (it == fingers_.end()) break;
        // The lifting finger's last position counts, as the browser reports it there.
        input.move(it->second, at);
        if (kind == TouchEventKind::end)
          input.release(it->second);
        else
          input.cancel(it->second);
        fingers_.erase(it);
        break;
    }
  }
}

}  // namespace web
