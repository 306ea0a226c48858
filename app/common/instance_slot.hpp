// The class-wide `instance` slot and its single-instance rule.
//
// A component registers itself in its class's slot when it is created. If the slot already
// holds a live component, the newcomer destroys its own component (never its scene object)
// instead. A slot that holds a destroyed component counts as empty; nothing clears a slot.
//
// Every class with a slot declares it the same way, as a public member beside its describe():
//
//   static inline app::InstanceSlot<SculptManager> instance;
#pragma once

#include "engine/core/ref.hpp"

namespace app {

template <class T>
class InstanceSlot {
 public:
  /// Applies the rule for `self`. Returns true when `self` now holds the slot; false when a
  /// live other component holds it and `self` has destroyed its own component.
  bool claim(T& self) {
    T* held = ref_.get();
    if (held && held != &self) {
      self.destroy();
      return false;
    }
    ref_ = engine::Ref<T>(self);
    return true;
  }

  /// The live holder, or null (never set, or its component was destroyed).
  [[nodiscard]] T* get() const { return ref_.get(); }
  T* operator->() const { return ref_.get(); }
  explicit operator bool() const { return !ref_.empty(); }

 private:
  engine::Ref<T> ref_;
};

}  // namespace app
