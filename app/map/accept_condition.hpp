// The consent button's target: records that the user accepted the terms of use.
#pragma once

#include "engine/core/component.hpp"
#include "engine/core/registry_fwd.hpp"

namespace app {

class AcceptCondition : public engine::Component {
 public:
  static void describe(engine::TypeBuilder<AcceptCondition>& t);

  /// Bound to the accept button. Sets the world's GlobalVariables::accept; switches no panel, since
  /// the home scene's panels follow the flag only when the scene opens.
  void Accept();
};

}  // namespace app
