#include "app/app_types.hpp"

namespace app {

void register_app_types() {}

}  // namespace app
