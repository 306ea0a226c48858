// Component references as scene files and scenarios write them: "path#Type", or
// "path#Type[n]" for the n-th component of that type on the object, counting from 0.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/component.hpp"
#include "engine/core/scene_object.hpp"

namespace content {

/// The component that `type_ref` ("Type" or "Type[n]") names on `object`, or null with `why`
/// set: an unknown type, a malformed index, or no such component.
engine::Component* component_on(const engine::SceneObject& object, std::string_view type_ref,
                                std::string& why);

}  // namespace content
