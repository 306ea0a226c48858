#include "engine/ui/screen_fit.hpp"

#include <algorithm>

namespace engine {

bool ScreenFit::set_reference(Vec2 reference) {
  if (!is_finite(reference) || reference.x < 1.0f || reference.y < 1.0f) return false;
  reference_ = reference;
  return true;
}

float ScreenFit::scale_for(Vec2 screen) const {
  if (!is_finite(screen) || screen.x <= 0.0f || screen.y <= 0.0f) return 1.0f;
  // Exact at the reference size, so the layout there is the authored one to the bit.
  if (screen == reference_) return 1.0f;
  return std::min(screen.x / reference_.x, screen.y / reference_.y);
}

float ui_scale(const World& world) {
  const ScreenFit* fit = world.find_service<ScreenFit>();
  return fit ? fit->scale_for(world.screen_size()) : 1.0f;
}

}  // namespace engine
