/*
 * Forwards one registration call to the AR, map and gallery groups in turn.
 */
#include "app/app_types.hpp"

#include "app/ar/ar_types.hpp"
#include "app/gallery/gallery_types.hpp"
#include "app/map/map_types.hpp"

namespace app {

void register_app_types() {
  register_ar_types();
  register_map_types();
  register_gallery_types();
}

}  // namespace app
