// What the phone's camera would see on site, as the simulator's AR backdrop: the quay of the
// old harbour and the cathedral square, 720x1280, drawn in perspective from eye height
// (1.6 m) looking level, with a 60 degree vertical field of view like the scenes' AR camera.
#pragma once

#include "content/tools/asset_generator/generated_file.hpp"

namespace assetgen {

GeneratedFile draw_harbour_site();
GeneratedFile draw_cathedral_site();

}  // namespace assetgen
