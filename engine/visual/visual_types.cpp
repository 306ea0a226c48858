// Registration of the visual component types, under the names scene files use.
#include "engine/visual/visual_types.hpp"

#include "engine/core/morph_weights.hpp"
#include "engine/core/registry.hpp"
#include "engine/visual/backdrop.hpp"
#include "engine/visual/image.hpp"
#include "engine/visual/light.hpp"
#include "engine/visual/mask.hpp"
#include "engine/visual/model.hpp"
#include "engine/visual/text.hpp"

namespace engine {

// Ties each component class to a string in the shared registry; the string is independent of the
// C++ name, so renaming a class leaves scene files valid, while changing a string breaks scenes
// that use it.
void register_visual_types() {
  Registry& registry = Registry::shared();
  registry.add<Image>("Image");
  registry.add<Text>("Text");
  registry.add<Model>("Model");
  registry.add<MeshPart>("MeshPart");
  // Declared in engine/core rather than engine/visual, but registered along with the visual types.
  registry.add<MorphWeights>("MorphWeights");
  registry.add<Backdrop>("Backdrop");
  registry.add<Light>("Light");
  registry.add<Mask>("Mask");
}

}  // namespace engine
