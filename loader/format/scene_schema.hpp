// The JSON Schema of scene files: the scene file format (scene_format.hpp) written out for
// editors, with each setting's default, so that an editor refuses exactly what the loader does.
#pragma once

#include "engine/core/registry.hpp"
#include "loader/json/json_values.hpp"

namespace loader {

/// The schema for every component type registered so far, in registration order.
Json scene_schema(const engine::Registry& registry);

}  // namespace loader
