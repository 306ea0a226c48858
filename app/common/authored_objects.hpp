// Showing and hiding the scene objects that a component refers to through its authored settings.
//
// The components expect every such reference to be set. One that is not (never authored, or its
// object destroyed) is an authoring fault (authoring_faults.hpp): reported once, naming the
// component's type and the setting; that one step is skipped and the rest of the operation goes
// on.
#pragma once

#include <string_view>
#include <vector>

#include "app/common/authoring_faults.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/scene_object.hpp"

namespace app {

using ObjectRef = engine::Ref<engine::SceneObject>;
using ObjectList = std::vector<ObjectRef>;

namespace authored {

/// Sets the active flag of `object`; reports "Type: `setting` is not set." when it is empty.
void set_active(AuthoringFaults& faults, const ObjectRef& object, std::string_view setting,
                bool active);

/// Deactivates every object of `list` in list order; an empty entry is reported by its index
/// and skipped.
void deactivate_all(AuthoringFaults& faults, const ObjectList& list, std::string_view setting);

}  // namespace authored
}  // namespace app
