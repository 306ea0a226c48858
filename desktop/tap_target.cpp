/*
 * Hit-tests the point, then returns the rect's path only if looking up that path and pressing the
 * rect's centre both lead back to it.
 */
#include "desktop/tap_target.hpp"

#include "engine/core/scene.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/ui_rect.hpp"

namespace desktop {

std::string tap_target(const engine::World& world, engine::Vec2 point) {
  const engine::EventSystem* events = world.find_service<engine::EventSystem>();
  const engine::Scene* scene = world.scene();
  const engine::UiRect* rect = events && scene ? events->hit_test(point) : nullptr;
  if (!rect) return {};
  std::string path = rect->object().path();
  // Comparing addresses tells apart two objects that share a path.
  if (scene->find(path) != &rect->object()) return {};
  if (events->hit_test(rect->screen_center()) != rect) return {};
  return path;
}

}  // namespace desktop
