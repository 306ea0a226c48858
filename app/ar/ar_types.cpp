#include "app/ar/ar_types.hpp"

#include "engine/registry.hpp"

namespace app {

void register_ar_types() {}

}  // namespace app
