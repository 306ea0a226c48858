// The component registry: every component type declares, in one place beside its class, its
// authored settings (name, type, default: the member's initial value, and a range where the
// value has one), its readable public state and its bindable public operations. Scene files and
// their schema, bindings, cloning, the simulator and error messages all go through it, so they
// all use the same names.
//
//   // door.hpp includes engine/core/registry_fwd.hpp; door.cpp includes this file.
//   void Door::describe(engine::TypeBuilder<Door>& t) {
//     t.setting("speed", &Door::speed, engine::Range::at_least(0)).op("Open", &Door::Open);
//   }
//   engine::Registry::shared().add<Door>("Door");  // in the module's register_*_types()
#pragma once

#include <fmt/format.h>

#include <any>
#include <concepts>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/core/argument.hpp"
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/registry_fwd.hpp"
#include "engine/core/result.hpp"
#include "engine/core/scene_object.hpp"

namespace engine {

/// Maps objects and components of a cloned subtree to their copies.
class CloneMap {
 public:
  void add(const SceneObject& from, SceneObject& to) { objects_[from.handle().slot] = &to; }
  void add(const Component& from, Component& to) { components_[from.handle().slot] = &to; }
  SceneObject* find(const SceneObject* from) const;
  Component* find(const Component* from) const;

 private:
  std::unordered_map<std::uint32_t, SceneObject*> objects_;
  std::unordered_map<std::uint32_t, Component*> components_;
};

/// What a scene file (or any other loader) hands to a setting.
using SettingValue =
    std::variant<std::monostate, bool, int, float, std::string, Vec2, Vec3, Quat, SceneObject*,
                 Component*, std::vector<SceneObject*>, std::vector<Component*>, std::any>;

enum class SettingKind {
  boolean,
  integer,
  number,
  text,
  vec2,
  vec3,
  rotation,
  object,
  component,
  object_list,
  component_list,
  custom,
};

/// Bounds of an authored number, or of each number of an authored vector. A scene file that
/// gives a value outside them is refused; a bound is either included or left out ("open").
struct Range {
  static constexpr double unbounded = std::numeric_limits<double>::infinity();

  double low = -unbounded;
  double high = unbounded;
  bool low_open = false;
  bool high_open = false;

  static constexpr Range closed(double low, double high) { return {low, high, false, false}; }
  static constexpr Range open(double low, double high) { return {low, high, true, true}; }
  static constexpr Range at_least(double low) { return {low, unbounded, false, false}; }
  static constexpr Range above(double low) { return {low, unbounded, true, false}; }

  bool contains(double v) const {
    return (low_open ? v > low : v >= low) && (high_open ? v < high : v <= high);
  }
};

struct SettingInfo {
  std::string name;
  SettingKind kind = SettingKind::custom;
  std::type_index value_type = typeid(void);
  std::type_index target = typeid(void);  // the referred component type, for component refs
  std::string group;                      // heading in the authoring tool, if any
  bool authored = true;                   // false: readable run-time state, never loaded
  std::string doc;                        // what the values mean, for tools ("0 ready, ...")
  Range range;                            // numbers and vectors: the values a file may give
  std::function<Result<void>(Component&, const SettingValue&)> assign;
  std::function<void(const Component& from, Component& to, const CloneMap&)> copy;
  std::function<std::string(const Component&)> describe;
  std::function<void*(Component&)> address;
  /// The current value, as a loader would hand it over (a fresh component's: the default).
  std::function<SettingValue(const Component&)> value;

  /// The type as authors see it: "float", "object", "SculptAnimator[]"...
  std::string type_name() const;
  /// Registry name of the referred component type, for component refs.
  std::string target_name() const;
};

/// What an operation's argument stands for beyond its type, so that tools can check it.
enum class ArgMeaning { plain, scene };  // scene: a scene of the build list, by name or index

struct OperationInfo {
  std::string name;
  ArgKind arg = ArgKind::none;
  ArgMeaning meaning = ArgMeaning::plain;
  bool leaves_app = false;  // hands the visitor over to another app (mail, browser)
  std::function<void(Component&, const Argument&)> invoke;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::function<bool(const Component&)> is_instance;
  std::vector<SettingInfo> settings;
  std::vector<OperationInfo> operations;
  std::vector<std::type_index> required;  // types that must sit on the same object

  const SettingInfo* setting(std::string_view n) const;
  const OperationInfo* operation(std::string_view n) const;
};

namespace detail {
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using target = T;
};
template <class T>
struct IsRefList : std::false_type {};
template <class T>
struct IsRefList<std::vector<Ref<T>>> : std::true_type {
  using target = T;
};

std::string describe_float(float v);
std::string describe_object(const SceneObject* o);
std::string describe_component(const Component* c);
std::string registered_name(std::type_index t);

template <class M>
std::string describe_value(const M& v) {
  if constexpr (std::is_same_v<M, bool>) {
    return v ? "true" : "false";
  } else if constexpr (std::is_same_v<M, int>) {
    return std::to_string(v);
  } else if constexpr (std::is_same_v<M, float>) {
    return describe_float(v);
  } else if constexpr (std::is_same_v<M, std::string>) {
    return v;
  } else if constexpr (std::is_same_v<M, Vec2>) {
    return "(" + describe_float(v.x) + ", " + describe_float(v.y) + ")";
  } else if constexpr (std::is_same_v<M, Vec3>) {
    return "(" + describe_float(v.x) + ", " + describe_float(v.y) + ", " + describe_float(v.z) +
           ")";
  } else if constexpr (std::is_same_v<M, Quat>) {
    return "(" + describe_float(v.x) + ", " + describe_float(v.y) + ", " + describe_float(v.z) +
           ", " + describe_float(v.w) + ")";
  } else if constexpr (IsRef<M>::value) {
    using T = typename IsRef<M>::target;
    if constexpr (std::is_same_v<T, SceneObject>) {
      return describe_object(v.get());
    } else {
      return describe_component(v.get());
    }
  } else if constexpr (requires {
                         { v.describe() } -> std::convertible_to<std::string>;
                       }) {
    return v.describe();  // a value type of a layer above that says how it reads
  } else if constexpr (requires {
                         { v.begin()->describe() } -> std::convertible_to<std::string>;
                       }) {
    std::string out = "[";  // a list of such values (bindings)
    for (auto it = v.begin(); it != v.end(); ++it)
      out += (it == v.begin() ? "" : ", ") + it->describe();
    return out + "]";
  } else if constexpr (requires {
                         { setting_text(v) } -> std::convertible_to<std::string>;
                       }) {
    return setting_text(v);  // found beside the type (an asset pointer, say)
  } else if constexpr (IsRefList<M>::value) {
    std::string out = "[";
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (i) out += ", ";
      out += describe_value(v[i]);
    }
    return out + "]";
  } else {
    return "(value)";
  }
}

template <class M>
void remap_value(M& v, const CloneMap& map) {
  if constexpr (requires { v.remap(map); }) {
    v.remap(map);
  } else if constexpr (requires { v.begin()->remap(map); }) {
    for (auto& x : v) x.remap(map);
  } else if constexpr (IsRef<M>::value) {
    using T = typename IsRef<M>::target;
    if constexpr (std::is_same_v<T, SceneObject>) {
      if (SceneObject* to = map.find(v.get())) v = Ref<SceneObject>(to);
    } else {
      if (Component* to = map.find(v.get())) v = Ref<T>(static_cast<T*>(to));
    }
  } else if constexpr (IsRefList<M>::value) {
    for (auto& r : v) remap_value(r, map);
  }
}

template <class M>
Result<void> assign_value(M& m, const SettingValue& v) {
  if constexpr (std::is_same_v<M, float>) {
    if (auto* f = std::get_if<float>(&v)) {
      m = *f;
      return {};
    }
    if (auto* i = std::get_if<int>(&v)) {
      m = static_cast<float>(*i);
      return {};
    }
  } else if constexpr (IsRef<M>::value) {
    using T = typename IsRef<M>::target;
    if constexpr (std::is_same_v<T, SceneObject>) {
      if (auto* o = std::get_if<SceneObject*>(&v)) {
        m = Ref<SceneObject>(*o);
        return {};
      }
    } else {
      if (auto* c = std::get_if<Component*>(&v)) {
        if (*c == nullptr) {
          m = Ref<T>();
          return {};
        }
        if (auto* t = dynamic_cast<T*>(*c)) {
          m = Ref<T>(t);
          return {};
        }
        return fail(fmt::format("expected a {} component, found a {}", registered_name(typeid(T)),
                                (*c)->type_name()));
      }
    }
  } else if constexpr (IsRefList<M>::value) {
    using T = typename IsRefList<M>::target;
    if constexpr (std::is_same_v<T, SceneObject>) {
      if (auto* list = std::get_if<std::vector<SceneObject*>>(&v)) {
        m.clear();
        for (SceneObject* o : *list) m.emplace_back(o);
        return {};
      }
    } else {
      if (auto* list = std::get_if<std::vector<Component*>>(&v)) {
        M out;
        for (Component* c : *list) {
          auto* t = dynamic_cast<T*>(c);
          if (c && !t) {
            return fail(fmt::format("expected {} components, found a {}",
                                    registered_name(typeid(T)), c->type_name()));
          }
          out.emplace_back(t);
        }
        m = std::move(out);
        return {};
      }
    }
  } else if constexpr (std::is_same_v<M, bool> || std::is_same_v<M, int> ||
                       std::is_same_v<M, std::string> || std::is_same_v<M, Vec2> ||
                       std::is_same_v<M, Vec3> || std::is_same_v<M, Quat>) {
    if (auto* x = std::get_if<M>(&v)) {
      m = *x;
      return {};
    }
  } else {
    if (auto* a = std::get_if<std::any>(&v)) {
      if (auto* x = std::any_cast<M>(a)) {
        m = *x;
        return {};
      }
    }
  }
  return fail("the value has the wrong type");
}

template <class M>
SettingValue value_of(const M& m) {
  if constexpr (std::is_same_v<M, bool> || std::is_same_v<M, int> || std::is_same_v<M, float> ||
                std::is_same_v<M, std::string> || std::is_same_v<M, Vec2> ||
                std::is_same_v<M, Vec3> || std::is_same_v<M, Quat>) {
    return SettingValue(std::in_place_type<M>, m);
  } else if constexpr (IsRef<M>::value) {
    using T = typename IsRef<M>::target;
    if constexpr (std::is_same_v<T, SceneObject>) {
      return SettingValue(std::in_place_type<SceneObject*>, m.get());
    } else {
      return SettingValue(std::in_place_type<Component*>, m.get());
    }
  } else if constexpr (IsRefList<M>::value) {
    using T = typename IsRefList<M>::target;
    if constexpr (std::is_same_v<T, SceneObject>) {
      std::vector<SceneObject*> out;
      for (const auto& r : m) out.push_back(r.get());
      return out;
    } else {
      std::vector<Component*> out;
      for (const auto& r : m) out.push_back(r.get());
      return out;
    }
  } else {
    return std::any(m);
  }
}

template <class M>
constexpr SettingKind kind_of() {
  if constexpr (std::is_same_v<M, bool>)
    return SettingKind::boolean;
  else if constexpr (std::is_same_v<M, int>)
    return SettingKind::integer;
  else if constexpr (std::is_same_v<M, float>)
    return SettingKind::number;
  else if constexpr (std::is_same_v<M, std::string>)
    return SettingKind::text;
  else if constexpr (std::is_same_v<M, Vec2>)
    return SettingKind::vec2;
  else if constexpr (std::is_same_v<M, Vec3>)
    return SettingKind::vec3;
  else if constexpr (std::is_same_v<M, Quat>)
    return SettingKind::rotation;
  else if constexpr (IsRef<M>::value) {
    return std::is_same_v<typename IsRef<M>::target, SceneObject> ? SettingKind::object
                                                                  : SettingKind::component;
  } else if constexpr (IsRefList<M>::value) {
    return std::is_same_v<typename IsRefList<M>::target, SceneObject> ? SettingKind::object_list
                                                                      : SettingKind::component_list;
  } else {
    return SettingKind::custom;
  }
}

template <class A>
constexpr ArgKind arg_kind_of() {
  using D = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<D, int>)
    return ArgKind::integer;
  else if constexpr (std::is_same_v<D, float>)
    return ArgKind::number;
  else if constexpr (std::is_same_v<D, bool>)
    return ArgKind::boolean;
  else if constexpr (std::is_same_v<D, std::string>)
    return ArgKind::text;
  else {
    static_assert(std::is_same_v<D, Ref<SceneObject>>,
                  "bindable operations take none, int, float, bool, text or an object");
    return ArgKind::object;
  }
}

template <class A>
std::remove_cvref_t<A> argument_as(const Argument& a) {
  using D = std::remove_cvref_t<A>;
  if (auto* v = std::get_if<D>(&a)) return *v;
  return D{};
}
}  // namespace detail

std::string setting_type_name(SettingKind kind, std::string_view target);

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  /// Starts a heading under which the following settings are grouped.
  TypeBuilder& group(std::string heading) {
    group_ = std::move(heading);
    return *this;
  }

  /// An authored setting: loaded from scene files, copied by clones, shown by the simulator.
  template <class M>
  TypeBuilder& setting(std::string name, M T::*member) {
    info_.settings.push_back(make_setting(std::move(name), member, true));
    return *this;
  }

  /// An authored number or vector whose values (each number, for a vector) lie within `range`.
  template <class M>
  TypeBuilder& setting(std::string name, M T::*member, Range range) {
    constexpr SettingKind kind = detail::kind_of<M>();
    static_assert(kind == SettingKind::integer || kind == SettingKind::number ||
                      kind == SettingKind::vec2 || kind == SettingKind::vec3,
                  "only numbers and vectors of numbers have a range");
    SettingInfo s = make_setting(std::move(name), member, true);
    s.range = range;
    info_.settings.push_back(std::move(s));
    return *this;
  }

  /// Readable public state: shown and checked by the simulator, never loaded or copied.
  template <class M>
  TypeBuilder& field(std::string name, M T::*member) {
    info_.settings.push_back(make_setting(std::move(name), member, false));
    return *this;
  }

  /// A read-only value computed by the component.
  template <class F>
  TypeBuilder& readout(std::string name, F getter) {
    SettingInfo s;
    s.name = std::move(name);
    s.authored = false;
    s.group = group_;
    s.describe = [getter](const Component& c) {
      return detail::describe_value(getter(static_cast<const T&>(c)));
    };
    using M = std::remove_cvref_t<decltype(getter(std::declval<const T&>()))>;
    s.kind = detail::kind_of<M>();
    info_.settings.push_back(std::move(s));
    return *this;
  }

  /// A bindable public operation of no argument or one (int, float, bool, text, object).
  /// A result, if any, is dropped by bindings.
  template <class R, class... A>
  TypeBuilder& op(std::string name, R (T::*fn)(A...)) {
    static_assert(sizeof...(A) <= 1, "bindable operations take at most one argument");
    OperationInfo o;
    o.name = std::move(name);
    if constexpr (sizeof...(A) == 0) {
      o.arg = ArgKind::none;
      o.invoke = [fn](Component& c, const Argument&) { (static_cast<T&>(c).*fn)(); };
    } else {
      o.arg = (detail::arg_kind_of<A>(), ...);
      o.invoke = [fn](Component& c, const Argument& a) {
        (static_cast<T&>(c).*fn)(detail::argument_as<A...>(a));
      };
    }
    info_.operations.push_back(std::move(o));
    return *this;
  }

  /// A bindable operation written as a function of the component (a property's setter).
  template <class A>
  TypeBuilder& op_with(std::string name, void (*fn)(T&, A)) {
    OperationInfo o;
    o.name = std::move(name);
    o.arg = detail::arg_kind_of<A>();
    o.invoke = [fn](Component& c, const Argument& a) {
      fn(static_cast<T&>(c), detail::argument_as<A>(a));
    };
    info_.operations.push_back(std::move(o));
    return *this;
  }

  /// What the values of the setting, field or readout declared last mean, for tools.
  TypeBuilder& doc(std::string text) {
    if (!info_.settings.empty()) info_.settings.back().doc = std::move(text);
    return *this;
  }

  /// The argument of the operation declared last names a scene of the build list: a name
  /// (text) or a build index (int).
  TypeBuilder& scene_argument() {
    if (!info_.operations.empty()) info_.operations.back().meaning = ArgMeaning::scene;
    return *this;
  }

  /// The operation declared last hands the visitor over to another app: only a visitor's
  /// press should run it.
  TypeBuilder& leaves_app() {
    if (!info_.operations.empty()) info_.operations.back().leaves_app = true;
    return *this;
  }

  /// Declares a component type that must sit on the same scene object.
  template <class U>
  TypeBuilder& requires_component() {
    info_.required.emplace_back(typeid(U));
    return *this;
  }

 private:
  template <class M>
  SettingInfo make_setting(std::string name, M T::*member, bool authored) {
    SettingInfo s;
    s.name = std::move(name);
    s.kind = detail::kind_of<M>();
    s.value_type = typeid(M);
    s.group = group_;
    s.authored = authored;
    if constexpr (detail::IsRef<M>::value) {
      s.target = typeid(typename detail::IsRef<M>::target);
    } else if constexpr (detail::IsRefList<M>::value) {
      s.target = typeid(typename detail::IsRefList<M>::target);
    }
    s.assign = [member](Component& c, const SettingValue& v) {
      return detail::assign_value(static_cast<T&>(c).*member, v);
    };
    s.copy = [member](const Component& from, Component& to, const CloneMap& map) {
      M value = static_cast<const T&>(from).*member;
      detail::remap_value(value, map);
      static_cast<T&>(to).*member = std::move(value);
    };
    s.describe = [member](const Component& c) {
      return detail::describe_value(static_cast<const T&>(c).*member);
    };
    s.address = [member](Component& c) -> void* { return &(static_cast<T&>(c).*member); };
    s.value = [member](const Component& c) {
      return detail::value_of(static_cast<const T&>(c).*member);
    };
    return s;
  }

  TypeInfo& info_;
  std::string group_;
};

class Registry {
 public:
  /// The registry that the whole process shares.
  static Registry& shared();

  /// Registers T under `name` with the declarations of T::describe. Registering the same type
  /// again returns the existing entry.
  template <class T>
  const TypeInfo& add(std::string name) {
    if (const TypeInfo* existing = find(std::type_index(typeid(T)))) return *existing;
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->type = typeid(T);
    info->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    info->is_instance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    TypeInfo& ref = *info;
    by_type_[ref.type] = &ref;
    by_name_[ref.name] = &ref;
    types_.push_back(std::move(info));
    TypeBuilder<T> builder(ref);
    T::describe(builder);
    return ref;
  }

  const TypeInfo* find(std::string_view name) const;
  const TypeInfo* find(std::type_index type) const;
  /// The entry of a component's most derived type.
  const TypeInfo* find(const Component& c) const { return find(std::type_index(typeid(c))); }
  const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }

 private:
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::unordered_map<std::type_index, TypeInfo*> by_type_;
  std::map<std::string, TypeInfo*, std::less<>> by_name_;
};

}  // namespace engine
