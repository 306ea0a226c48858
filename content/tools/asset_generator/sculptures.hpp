// The model of each authored sculpture: its design's figure with the authored clips, in the
// authored order and with the authored lengths. A clip that holds the controller's rest state
// (when the controller has other clips too) holds the rest pose; a clip the design does not
// know sways the figure gently; a sculpture with no design is a plain statue on a plinth.
#pragma once

#include <string>

#include "content/tools/asset_generator/authored_content.hpp"
#include "content/tools/asset_generator/figure.hpp"

namespace assetgen {

struct SculptureModel {
  Figure figure;
  std::string what;
};

SculptureModel build_sculpture(const AuthoredSculpture& authored);

}  // namespace assetgen
