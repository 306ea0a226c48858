/*
 * Fits by the tighter axis, and maps window points back by undoing the same offset and scale.
 */
#include "desktop/phone_fit.hpp"

#include <algorithm>
#include <cmath>

namespace desktop {

engine::Vec2 PhoneFit::to_screen(engine::Vec2 screen, int wx, int wy) const {
  const float sx = std::round(static_cast<float>(wx - x) / scale);
  const float sy = std::round(screen.y - static_cast<float>(wy - y) / scale);
  return {std::clamp(sx, 0.0f, screen.x), std::clamp(sy, 0.0f, screen.y)};
}

PhoneFit fit_phone(engine::Vec2 screen, int area_width, int area_height) {
  PhoneFit fit;
  // Written negated so that NaN sizes also return the default fit, whose scale of 1 is safe to
  // divide by.
  if (!(screen.x > 0.0f && screen.y > 0.0f)) return fit;
  const float w = static_cast<float>(std::max(1, area_width));
  const float h = static_cast<float>(std::max(1, area_height));
  // A 1080 x 1920 screen in 800 x 960 gets min(0.74, 0.5) = 0.5: 540 x 960, with x at 130.
  fit.scale = std::min(w / screen.x, h / screen.y);
  fit.width = std::max(1, static_cast<int>(std::lround(screen.x * fit.scale)));
  fit.height = std::max(1, static_cast<int>(std::lround(screen.y * fit.scale)));
  fit.x = std::max(0, (static_cast<int>(w) - fit.width) / 2);
  fit.y = std::max(0, (static_cast<int>(h) - fit.height) / 2);
  return fit;
}

}  // namespace desktop
