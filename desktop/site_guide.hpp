// The walking guide the window draws on site, over the 3D view and under the app's UI, never
// into a shot: each AR location not tracked yet where it stands, with the circle within which
// the phone finds it and a post with its name, outlined in dark, white while the phone does not
// see it, amber while it does. The app's backdrop
// is a picture of the site that does not turn with the phone; the guide does. A tracked
// location shows its sculptures instead.
#pragma once

#include "desktop/line_batch.hpp"

namespace engine {
class World;
}

namespace desktop {

class SightWatcher;

class SiteGuide {
 public:
  /// Draws over the bound framebuffer's `width` x `height` pixels at (`x`, `y`), which show the
  /// world's screen; nothing outside an on-site scene.
  void draw(const engine::World& world, const SightWatcher& sight, int width, int height, int x = 0,
            int y = 0);

 private:
  LineBatch batch_;
};

}  // namespace desktop
