#pragma once

namespace app {

/// Registers the gallery components in engine::Registry::shared(); safe to call again.
void register_gallery_types();

}  // namespace app
