// Authoring faults: what a component needs from its scene and does not get because the scene
// was authored without it: a reference setting never set or whose target was destroyed, a
// target that lacks the component it should carry, a service or a camera that the scene does
// not hold, an authored argument that names nothing.
//
// The app's one policy for them, and every such fault goes through here: the fault is logged
// once per component and fault (its text, which names the setting and what is wrong with it),
// as an error unless the fault says otherwise; the step that needed the missing piece is
// skipped and the rest of the operation goes on. So one forgotten panel never hides or shows the
// wrong others, and a per-frame update or a repeated press does not flood the log.
//
// Lines that the app's own rules call for (a press with no sculpture chosen, a sculpture without
// an animation player) are not authoring faults: the components log those every time.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/log.hpp"
#include "engine/core/ref.hpp"

namespace app {

class AuthoringFaults {
 public:
  /// The faults of `owner`, which keeps this record as a member.
  explicit AuthoringFaults(const engine::Component& owner) : owner_(&owner) {}
  AuthoringFaults(const AuthoringFaults&) = delete;
  AuthoringFaults& operator=(const AuthoringFaults&) = delete;

  const engine::Component& owner() const { return *owner_; }

  /// Logs `text` at `level` unless this component has already reported the same text.
  void report(std::string text, engine::LogLevel level = engine::LogLevel::error);

  /// The target of the reference setting named `setting`, or null once "Type: `setting` is not
  /// set." has been reported.
  template <class T>
  [[nodiscard]] T* require(const engine::Ref<T>& reference, std::string_view setting) {
    T* target = reference.get();
    if (!target) report_not_set(setting);
    return target;
  }

 private:
  void report_not_set(std::string_view setting);

  const engine::Component* owner_;
  // Most components never report one: the texts live out of line, made on the first.
  std::unique_ptr<std::vector<std::string>> reported_;
};

}  // namespace app
