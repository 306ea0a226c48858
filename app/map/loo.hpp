// A component without settings or behaviour; home scenes may carry it and it does nothing.
#pragma once

#include "engine/core/component.hpp"
#include "engine/core/registry_fwd.hpp"

namespace app {

class loo : public engine::Component {
 public:
  static void describe(engine::TypeBuilder<loo>&) {}
};

}  // namespace app
