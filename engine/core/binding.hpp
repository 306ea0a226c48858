// Bindings: authored lists of calls, run by buttons and by animation events.
//
// Each entry either calls a public operation of a component, by its registry name, with an
// authored argument (none, int, float, bool, text or object), or sets an object's active flag.
// A list runs in order; an entry whose target is gone is an authoring fault: it is logged and
// the list goes on.
#pragma once

#include <string>
#include <vector>

#include "engine/core/argument.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/registry_fwd.hpp"

namespace engine {

class Log;

struct Binding {
  enum class Kind { call, set_active };

  Kind kind = Kind::call;
  Ref<Component> target;    // call: the component whose operation runs
  std::string operation;    // call: the operation's registry name
  Argument argument;        // call: the authored argument
  Ref<SceneObject> object;  // set_active: the object
  bool active = true;       // set_active: the flag it gets

  static Binding call(Component& target, std::string operation, Argument argument = {});
  static Binding set_active(SceneObject& object, bool active);

  /// Runs the entry; logs (and does nothing) when its target is gone or unknown.
  void run(Log& log) const;
  /// Readable form, for transcripts and messages: "Overlay#AROverlay.PlayButton_OnPressed()",
  /// the object's path and the component's type as a scenario's `call` writes them.
  std::string describe() const;

  /// Points the entry at the copies when its targets were cloned with it.
  void remap(const CloneMap& map);
};

using Bindings = std::vector<Binding>;

/// Runs every entry in order. Entries may destroy anything, the list's owner included, so the
/// list is copied first.
void run_bindings(const Bindings& bindings, Log& log);

}  // namespace engine
