// The demo's pictures: the town map under the map scene's pins, the pin, the AR sites'
// backdrops, the gallery's backdrop, the environments, the UI sprites and the app icons.
#pragma once

#include <vector>

#include "content/tools/asset_generator/authored_content.hpp"
#include "content/tools/asset_generator/generated_file.hpp"

namespace assetgen {

std::vector<GeneratedFile> draw_pictures(const AuthoredContent& content);

}  // namespace assetgen
