/*
 * Adds both camera components to the shared registry, so that scene files can name them as their
 * types.
 */
#include "engine/camera/camera_types.hpp"

#include "engine/camera/camera.hpp"
#include "engine/camera/look_at_constraint.hpp"
#include "engine/core/registry.hpp"

namespace engine {

void register_camera_types() {
  Registry& registry = Registry::shared();
  registry.add<Camera>("Camera");
  registry.add<LookAtConstraint>("LookAtConstraint");
}

}  // namespace engine
