/*
 * Records consent in the world's own service rather than in the component, so the flag outlives
 * this scene.
 */
#include "app/map/accept_condition.hpp"

#include "app/map/global_variables.hpp"
#include "engine/core/registry.hpp"

namespace app {

void AcceptCondition::describe(engine::TypeBuilder<AcceptCondition>& t) {
  t.op("Accept", &AcceptCondition::Accept);
}

void AcceptCondition::Accept() {
  GlobalVariables::of(world()).accept = true;
}

}  // namespace app
