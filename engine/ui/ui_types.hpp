// The UI component types: UiRect, Button and ProgressBar.
#pragma once

namespace engine {

/// Registers them in Registry::shared() under the names scene files use; safe to call
/// again.
void register_ui_types();

}  // namespace engine
