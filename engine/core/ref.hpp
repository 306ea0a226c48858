// Non-owning references to scene objects and components.
//
// A Ref reads empty once its target is destroyed (destruction revokes the target's handle at
// once), so code holding one tests it and never touches freed memory. Two refs are equal when
// they name the same live target or when both are empty; empty includes destroyed.
#pragma once

#include <concepts>
#include <type_traits>

#include "engine/core/assert.hpp"
#include "engine/core/handle_table.hpp"

namespace engine {

class Component;
class SceneObject;

namespace detail {
// The handle table stores the address of the root class (Component or SceneObject), so a Ref
// can go back from the stored pointer to T with a static_cast.
template <class T>
using RefRoot = std::conditional_t<std::derived_from<T, Component>, Component, SceneObject>;
}  // namespace detail

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : handle_(target ? target->handle() : Handle{}) {}
  Ref(T& target) : handle_(target.handle()) {}

  template <class U>
  requires(std::derived_from<U, T> && !std::same_as<U, T>) Ref(const Ref<U>& other)
      : handle_(other.handle()) {}

  /// The target, or null when it was never set or has been destroyed.
  [[nodiscard]] T* get() const {
    using Root = detail::RefRoot<T>;
    void* p = HandleTable::shared().lookup(handle_);
    return p ? static_cast<T*>(static_cast<Root*>(p)) : nullptr;
  }

  /// Only for a ref just tested non-empty; an empty one is a programmer error (asserted).
  T* operator->() const {
    T* target = get();
    PLINTH_ASSERT(target != nullptr);
    return target;
  }
  T& operator*() const { return *operator->(); }

  explicit operator bool() const { return get() != nullptr; }
  [[nodiscard]] bool empty() const { return get() == nullptr; }
  void reset() { handle_ = Handle{}; }

  Handle handle() const { return handle_; }

  template <class U>
  friend bool operator==(const Ref& a, const Ref<U>& b) {
    const bool a_live = !a.empty();
    const bool b_live = !b.empty();
    return a_live == b_live && (!a_live || a.handle() == b.handle());
  }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.empty(); }

 private:
  Handle handle_;
};

/// A ref to `from`'s target as a U when it is one, else an empty ref.
template <class U, class T>
Ref<U> ref_cast(const Ref<T>& from) {
  return Ref<U>(dynamic_cast<U*>(from.get()));
}

}  // namespace engine
