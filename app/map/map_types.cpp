#include "app/map/map_types.hpp"

#include "engine/registry.hpp"

namespace app {

void register_map_types() {}

}  // namespace app
