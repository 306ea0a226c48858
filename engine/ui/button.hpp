// Buttons: UI controls that run an authored list of bindings when pressed.
//
// A press does something only while the button's object is active in the hierarchy, the
// component is enabled and its input-enabled flag is on; otherwise nothing happens, not even a
// log line. The bindings run in list order and may destroy anything, the button included: the
// list is copied before it runs, and the rest of it still runs. A press that comes while the
// button's own bindings run (buttons pressing each other in a circle) is refused with a logged
// error, so a circle ends instead of exhausting the stack. Changes of the input-enabled
// flag are reported to the world's observers. While a finger that could still press the button
// rests on it, the event system marks it held, so that it can be drawn pressed.
#pragma once

#include "engine/core/binding.hpp"
#include "engine/core/component.hpp"
#include "engine/core/registry_fwd.hpp"

namespace engine {

class Button : public Component {
 public:
  static void describe(TypeBuilder<Button>& t);

  bool input_enabled() const { return input_enabled_; }
  /// Sets the flag; a change (and only a change) is reported as `button_input_changed`.
  void set_input_enabled(bool enabled);

  /// True when a press now would run the bindings.
  bool can_press() const;
  /// Runs the bindings in order when can_press(); does nothing otherwise, and logs an error
  /// when the button's own bindings are running.
  void press();

  /// True while a finger that began on this button (and is not dragging) rests on it.
  bool held() const { return held_; }
  /// Set by the event system each input phase; nothing else needs to call it.
  void set_held(bool held) { held_ = held; }

  const Bindings& on_press() const { return on_press_; }
  /// The authored list, for scene builders and tests.
  Bindings& on_press() { return on_press_; }

 private:
  bool input_enabled_ = true;
  bool pressing_ = false;
  bool held_ = false;
  Bindings on_press_;
};

}  // namespace engine
