/*
 * Adds no settings, readouts or operations to the mask's type.
 */
#include "engine/visual/mask.hpp"

#include "engine/core/registry.hpp"

namespace engine {

void Mask::describe(TypeBuilder<Mask>&) {}

}  // namespace engine
