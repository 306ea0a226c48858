// An explosion prop: replaces its scene object by a clone of an explosion template, made at
// the object's world pose at the scene root. Explode is an entry point for authored bindings.
#pragma once

#include "app/common/authoring_faults.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/registry_fwd.hpp"
#include "engine/core/scene_object.hpp"

namespace app {

class ExplodeChildren : public engine::Component {
 public:
  static void describe(engine::TypeBuilder<ExplodeChildren>& t);

  engine::Ref<engine::SceneObject> explosionTemplate;  // cloned by Explode

  /// Bound: clones the template in place and destroys this object with everything under it.
  /// Without a template it logs an error and destroys nothing.
  void Explode();

 private:
  app::AuthoringFaults faults_{*this};
};

}  // namespace app
