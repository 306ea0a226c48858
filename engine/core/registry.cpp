/*
 * Answers the registry's lookups, by name, by C++ type or from an original to its clone, and puts
 * types and values into words for tools and messages. A lookup that finds nothing returns null.
 */
#include "engine/core/registry.hpp"

#include <fmt/format.h>

namespace engine {

// Null also means that `from` lies outside the cloned subtree; remap_value then leaves the
// reference on the original.
SceneObject* CloneMap::find(const SceneObject* from) const {
  if (!from) return nullptr;
  auto it = objects_.find(from->handle().slot);
  return it == objects_.end() ? nullptr : it->second;
}

Component* CloneMap::find(const Component* from) const {
  if (!from) return nullptr;
  auto it = components_.find(from->handle().slot);
  return it == components_.end() ? nullptr : it->second;
}

// Only the component kinds use `target`: component_list with target "Door" gives "Door[]".
std::string setting_type_name(SettingKind kind, std::string_view target) {
  switch (kind) {
    case SettingKind::boolean:
      return "bool";
    case SettingKind::integer:
      return "int";
    case SettingKind::number:
      return "float";
    case SettingKind::text:
      return "text";
    case SettingKind::vec2:
      return "vector2";
    case SettingKind::vec3:
      return "vector3";
    case SettingKind::rotation:
      return "rotation";
    case SettingKind::object:
      return "object";
    case SettingKind::component:
      return std::string(target);
    case SettingKind::object_list:
      return "object[]";
    case SettingKind::component_list:
      return std::string(target) + "[]";
    case SettingKind::custom:
      return "value";
  }
  return "value";
}

std::string SettingInfo::target_name() const {
  return detail::registered_name(target);
}

std::string SettingInfo::type_name() const {
  return setting_type_name(kind, target_name());
}

// The first match wins if a name was declared twice. The pointer goes into the vector, so
// declaring further settings may invalidate it.
const SettingInfo* TypeInfo::setting(std::string_view n) const {
  for (const SettingInfo& s : settings)
    if (s.name == n) return &s;
  return nullptr;
}

const OperationInfo* TypeInfo::operation(std::string_view n) const {
  for (const OperationInfo& o : operations)
    if (o.name == n) return &o;
  return nullptr;
}

Registry& Registry::shared() {
  static Registry registry;
  return registry;
}

const TypeInfo* Registry::find(std::string_view name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : it->second;
}

// Matches the exact type only: a base class does not find the entry of a class derived from it.
const TypeInfo* Registry::find(std::type_index type) const {
  auto it = by_type_.find(type);
  return it == by_type_.end() ? nullptr : it->second;
}

namespace detail {

std::string describe_float(float v) {
  return fmt::format("{}", v);
}

std::string describe_object(const SceneObject* o) {
  return o ? o->path() : "none";
}

std::string describe_component(const Component* c) {
  return c ? fmt::format("{} on {}", c->type_name(), c->object().path()) : "none";
}

// Looked up at each call, so a setting may refer to a component type that is registered later;
// until then its name reads "component".
std::string registered_name(std::type_index t) {
  const TypeInfo* info = Registry::shared().find(t);
  return info ? info->name : std::string("component");
}

}  // namespace detail

}  // namespace engine
