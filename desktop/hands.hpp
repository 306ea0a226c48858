// What the person did since the last frame, as the scenario lines the window runs before it
// steps the next one, in this order: touches, walking, the lines of keys (time scale, tracking
// by hand), then what the walking phone came to see or stopped seeing.
#pragma once

#include <string>
#include <vector>

#include "desktop/pointer_fingers.hpp"
#include "desktop/sight_watcher.hpp"
#include "desktop/touch_lines.hpp"
#include "desktop/walk_controls.hpp"

namespace engine {
class World;
}

namespace desktop {

class Hands {
 public:
  /// `slop`: how far, in screen pixels, a finger may move and still tap.
  explicit Hands(float slop) : touches_(slop) {}

  PointerFingers& fingers() { return fingers_; }
  const PointerFingers& fingers() const { return fingers_; }
  WalkControls& walking() { return walking_; }
  const SightWatcher& sight() const { return sight_; }
  /// A line of a key, run before the next frame.
  void add(std::string line) { keyed_.push_back(std::move(line)); }

  /// The lines for the frame about to be stepped.
  std::vector<std::string> frame(const engine::World& world);
  /// Forgets what is pending and lifts every finger, unseen by the app (a replay took over).
  void drop();

 private:
  PointerFingers fingers_;
  TouchLines touches_;
  WalkControls walking_;
  SightWatcher sight_;
  std::vector<std::string> keyed_;
};

}  // namespace desktop
