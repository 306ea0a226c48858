// Registration of the UI component types, under the names scene files use.
#include "engine/button.hpp"
#include "engine/event_system.hpp"
#include "engine/progress_bar.hpp"
#include "engine/registry.hpp"
#include "engine/ui_rect.hpp"

namespace engine {

void register_ui_types() {
  Registry& registry = Registry::shared();
  registry.add<UiRect>("UiRect");
  registry.add<Button>("Button");
  registry.add<ProgressBar>("ProgressBar");
}

}  // namespace engine
