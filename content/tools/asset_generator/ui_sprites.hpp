// The app's UI sprites, flat and white-on-colour so they read over a camera view: a rounded
// button and a panel usable as 9-slices, play, pause, reset, map and close icons, the
// direction arrows, the loading bar's frame and fill, the map pin, the gallery's backdrop and
// the app icons.
#pragma once

#include <vector>

#include "content/tools/asset_generator/generated_file.hpp"

namespace assetgen {

std::vector<GeneratedFile> draw_ui_sprites();
GeneratedFile draw_pin();
GeneratedFile draw_gallery_backdrop();
GeneratedFile draw_app_icon(int size);
/// The same picture for launchers that cut their own shape: a background to the square's edges
/// and the symbol within the central circle of 80% of its side.
GeneratedFile draw_maskable_icon(int size);

}  // namespace assetgen
