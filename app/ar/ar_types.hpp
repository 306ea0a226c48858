#pragma once

namespace app {

/// Registers the ar components in engine::Registry::shared(); safe to call again.
void register_ar_types();

}  // namespace app
