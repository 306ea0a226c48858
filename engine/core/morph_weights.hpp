// Morph weights: how far each morph target of the mesh on this object is blended in. Animation
// players write them (a model's `weights` channels) and renderers read them; the model puts one
// on every node whose mesh has morph targets, holding the node's or the mesh's weights.
#pragma once

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/registry_fwd.hpp"

namespace engine {

class MorphWeights : public Component {
 public:
  static void describe(TypeBuilder<MorphWeights>& t);

  /// One per target; a target past the end weighs nothing.
  std::vector<float> weights;
};

}  // namespace engine
