/*
 * Describes morph weights to the registry without declaring any settings.
 */
#include "engine/core/morph_weights.hpp"

#include "engine/core/registry.hpp"

namespace engine {

// Needed even when empty: `Registry::add` calls `T::describe`.
void MorphWeights::describe(TypeBuilder<MorphWeights>&) {}

}  // namespace engine
