// Browser touches to the engine's. A browser names each finger by an identifier that can be
// any number; the engine's fingers get the smallest id not in use while they are down, as a
// phone's touch system numbers them. Positions go from CSS pixels with y down from the top of
// the canvas to screen pixels with y up from its bottom: times the device pixel ratio.
#pragma once

#include <map>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {
class Input;
}

namespace web {

enum class TouchEventKind { start, move, end, cancel };

/// A touch that changed in a browser event, at CSS pixels from the canvas's top left.
struct BrowserTouch {
  long long identifier = 0;
  double x = 0.0;
  double y = 0.0;
};

/// The canvas as laid out: its height in CSS pixels and the device pixel ratio.
struct Viewport {
  double css_height = 0.0;
  double pixel_ratio = 1.0;
};

/// A point of the canvas in the engine's screen pixels.
engine::Vec2 to_screen(double x, double y, const Viewport& viewport);

class TouchRouter {
 public:
  /// Feeds the changed touches of one browser event. A start for a finger already down ends
  /// it first (the browser lost its end); a move or an end of an unknown finger is dropped.
  void feed(engine::Input& input, TouchEventKind kind, const std::vector<BrowserTouch>& changed,
            const Viewport& viewport);

  /// Fingers down now.
  int down() const { return static_cast<int>(fingers_.size()); }

 private:
  int free_finger() const;

  std::map<long long, int> fingers_;  // browser identifier to engine finger id
};

}  // namespace web
