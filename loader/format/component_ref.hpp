// Component references as scene files and scenarios write them: "path#Type", or
// "path#Type[n]" for the n-th component of that type on the object, counting from 0.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/component.hpp"
#include "engine/core/result.hpp"
#include "engine/core/scene_object.hpp"

namespace loader {

/// The form of a reference, as an ECMAScript expression that the scene file schema uses as
/// written: an object path, '#', a type name and an index of up to six digits. "(?!\n)" because
/// some schema checkers let "$" match before a final newline.
inline constexpr const char* component_ref_pattern =
    R"(^([^#]*)#([A-Za-z_][A-Za-z0-9_]*)(?:\[([0-9]{1,6})\])?$(?!\n))";

struct ComponentRef {
  std::string path;  // of the object
  std::string type;  // registry name
  std::size_t index = 0;
};

/// True when `text` is of the form above; read in one pass, whatever its length.
bool is_component_ref(std::string_view text);

/// Splits `text` into its parts; refused when it is not of the form above.
engine::Result<ComponentRef> parse_component_ref(std::string_view text);

/// The component `ref` names on `object`; refused for an unknown type or no such component.
engine::Result<engine::Component*> component_on(const engine::SceneObject& object,
                                                const ComponentRef& ref);

/// Finds an object by path.
using ObjectFinder = std::function<engine::Result<engine::SceneObject*>(std::string_view path)>;

/// The component that the reference `text` names, its object found by `find`.
engine::Result<engine::Component*> find_component(std::string_view text, const ObjectFinder& find);

}  // namespace loader
