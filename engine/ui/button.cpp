#include "engine/ui/button.hpp"

#include <fmt/format.h>

#include "engine/core/observer.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/world.hpp"

namespace engine {

void Button::describe(TypeBuilder<Button>& t) {
  t.setting("inputEnabled", &Button::input_enabled_)
      .setting("onPress", &Button::on_press_)
      .op("SetInputEnabled", &Button::set_input_enabled)
      .op("Press", &Button::press);
}

void Button::set_input_enabled(bool enabled) {
  if (input_enabled_ == enabled) return;
  input_enabled_ = enabled;
  // While a scene is being built nobody watches yet, as for active flags.
  if (!is_destroyed() && scene().is_live() && !object().is_template()) {
    world().notify([&](WorldObserver& o) { o.button_input_changed(*this, enabled); });
  }
}

bool Button::can_press() const {
  return input_enabled_ && runs_this_frame();
}

void Button::press() {
  if (!can_press()) return;
  if (pressing_) {
    log().error(fmt::format(
        "The button \"{}\" was pressed again by its own bindings; that press is ignored.",
        object().path()));
    return;
  }
  // The log outlives the button, which a binding may destroy; the button's memory stays until
  // the end of the frame, so the flag can still be cleared then.
  Log& out = log();
  pressing_ = true;
  run_bindings(on_press_, out);
  pressing_ = false;
}

}  // namespace engine
