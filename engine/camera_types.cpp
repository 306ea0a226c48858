/*
 * Adds the two camera component types to the shared registry, each under its name string.
 */
#include "engine/camera.hpp"
#include "engine/look_at_constraint.hpp"
#include "engine/registry.hpp"

namespace engine {

void register_camera_types() {
  Registry& registry = Registry::shared();
  registry.add<Camera>("Camera");
  registry.add<LookAtConstraint>("LookAtConstraint");
}

}  // namespace engine
