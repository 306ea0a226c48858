// Where the phone's screen sits in the window: as large as fits the area left of the inspector,
// its proportions kept, centred with bars on the long sides. Touches are mapped back through
// the same fit.
#pragma once

#include "engine/core/math.hpp"

namespace desktop {

struct PhoneFit {
  float scale = 1.0f;  // window pixels per screen pixel
  int x = 0;           // the phone's top left in the window, pixels from its top left
  int y = 0;
  int width = 1;
  int height = 1;

  bool contains(int wx, int wy) const {
    return wx >= x && wy >= y && wx < x + width && wy < y + height;
  }
  /// A window point (y down) as a point of the app's screen (y up), clamped to the screen.
  engine::Vec2 to_screen(engine::Vec2 screen, int wx, int wy) const;
};

/// The fit of a `screen`-sized phone screen into `area_width` x `area_height` window pixels.
PhoneFit fit_phone(engine::Vec2 screen, int area_width, int area_height);

}  // namespace desktop
