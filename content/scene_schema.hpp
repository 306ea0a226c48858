// The JSON Schema of scene files, made from the component registry, so that an editor checks a
// file against exactly the types, settings and operations the loader accepts.
#pragma once

#include "content/setting_parsers.hpp"
#include "engine/core/registry.hpp"

namespace content {

/// The schema for every component type registered so far, in registration order.
Json scene_schema(const engine::Registry& registry);

}  // namespace content
