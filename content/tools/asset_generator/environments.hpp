// The scenes' environment pictures: equirectangular (longitude across, the zenith at the top
// row, the middle column straight ahead), what the sculptures reflect and are lit by besides
// the sun: a daylight sky over a paved ground for the sites, a studio with soft boxes for the
// gallery.
#pragma once

#include "content/tools/asset_generator/generated_file.hpp"

namespace assetgen {

GeneratedFile draw_outdoor_environment();
GeneratedFile draw_studio_environment();

}  // namespace assetgen
