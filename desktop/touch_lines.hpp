// Scenario lines from finger actions: what the window gives the app, and records, for what the
// person's fingers did.
//
// A lone finger that goes down on a UI object a tap can reach (the probe names it) is held back:
// lifted again within `slop` pixels of where it went down it becomes `tap PATH`, which the app
// receives as the simulator gives it (a press at the object's centre, lifted a frame later), so
// a replay does exactly what the window did. Moved farther, or joined by another finger, it
// goes to the app where it went down, and from then on it is raw touches, as is every finger
// that lands where no tap can reach: `touch down|move|up FINGER ...`, the moves once a frame.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "desktop/pointer_fingers.hpp"
#include "engine/core/math.hpp"

namespace desktop {

class TouchLines {
 public:
  /// The path of the UI object a tap at this screen point lands on, when `tap PATH` (a press at
  /// the object's centre) lands on that same object; empty otherwise.
  using Probe = std::function<std::string(engine::Vec2)>;

  explicit TouchLines(float slop) : slop_(slop) {}

  /// This frame's lines for this frame's actions, in order.
  std::vector<std::string> frame(const std::vector<FingerAction>& actions, const Probe& probe);

  /// True while a finger is held back as a possible tap.
  bool holding() const { return held_.has_value(); }

 private:
  struct Held {
    int finger = 0;
    engine::Vec2 at{0.0f};
    std::string path;
  };
  struct Given {
    engine::Vec2 sent{0.0f};  // the position the app has
    engine::Vec2 real{0.0f};  // where the finger is
    bool pressed_now = false;
  };

  void give(int finger, engine::Vec2 at, std::vector<std::string>& out);
  void release_held_as_touch(std::vector<std::string>& out);

  float slop_;
  std::optional<Held> held_;
  std::map<int, Given> given_;
};

}  // namespace desktop
