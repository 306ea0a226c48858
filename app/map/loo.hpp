// A component without settings or behaviour; home scenes may carry it and it does nothing.
#pragma once

#include "engine/component.hpp"
#include "engine/registry.hpp"

namespace app {

class loo : public engine::Component {
 public:
  static void describe(engine::TypeBuilder<loo>&) {}
};

}  // namespace app
