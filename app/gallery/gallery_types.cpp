#include "app/gallery/gallery_types.hpp"

#include "engine/registry.hpp"

namespace app {

void register_gallery_types() {}

}  // namespace app
