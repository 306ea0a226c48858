/*
 * Adds the UI component classes to the shared registry; scene files refer to these strings, so
 * renaming one breaks them.
 */
#include "engine/ui/ui_types.hpp"

#include "engine/core/registry.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/progress_bar.hpp"
#include "engine/ui/ui_rect.hpp"

namespace engine {

void register_ui_types() {
  Registry& registry = Registry::shared();
  registry.add<UiRect>("UiRect");
  registry.add<Button>("Button");
  registry.add<ProgressBar>("ProgressBar");
}

}  // namespace engine
