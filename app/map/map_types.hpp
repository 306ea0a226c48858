#pragma once

namespace app {

/// Registers the map components in engine::Registry::shared(); safe to call again.
void register_map_types();

}  // namespace app
