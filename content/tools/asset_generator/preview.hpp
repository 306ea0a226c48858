// A debug picture of a figure, for judging models without a renderer: for each clip, a row of
// poses across the clip, seen from the front and from the figure's right, orthographic and
// flat shaded by a small z-buffered rasteriser. Written by `asset_generator --previews DIR`.
#pragma once

#include <cstdint>
#include <vector>

#include "content/tools/asset_generator/figure.hpp"

namespace assetgen {

std::vector<std::uint8_t> preview_sheet(const Figure& figure);

}  // namespace assetgen
