// Showing and hiding the scene objects that a component refers to through its authored settings.
//
// The components expect every such reference to be set. One that is not (never
// authored, or its object destroyed) is an authoring fault of the scene: it is logged as an
// error naming the component's type and the setting, that one step is skipped and the rest of
// the operation goes on, so one forgotten panel never hides or shows the wrong others.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/scene_object.hpp"

namespace app {

using ObjectRef = engine::Ref<engine::SceneObject>;
using ObjectList = std::vector<ObjectRef>;

namespace authored {

/// Sets the active flag of `object`; logs "Type: `setting` is not set." when it is empty.
void set_active(const engine::Component& owner, const ObjectRef& object, std::string_view setting,
                bool active);

/// Deactivates every object of `list` in list order; an empty entry is logged by its index
/// and skipped.
void deactivate_all(const engine::Component& owner, const ObjectList& list,
                    std::string_view setting);

}  // namespace authored
}  // namespace app
