#include "app/gallery/explode_children.hpp"

#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/transform.hpp"

namespace app {

void ExplodeChildren::describe(engine::TypeBuilder<ExplodeChildren>& t) {
  t.setting("explosionTemplate", &ExplodeChildren::explosionTemplate)
      .op("Explode", &ExplodeChildren::Explode);
}

void ExplodeChildren::Explode() {
  // A second call in the frame of the first (two bindings, say) must not clone twice.
  if (is_destroyed()) return;
  const engine::SceneObject* blueprint = faults_.require(explosionTemplate, "explosionTemplate");
  if (!blueprint) return;
  scene().clone(*blueprint, transform().position(), transform().rotation());
  object().destroy();
}

}  // namespace app
