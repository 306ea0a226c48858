// The drawn map of the town: the sea and its harbour, a river, streets and blocks of houses,
// the cathedral on its square and the sculpture park. The landmarks are placed under the map
// scene's pins, matched by name (a pin naming a harbour, a cathedral, a park), so that each pin
// points at the place it names; a pin naming anything else gets a small square of its own.
#pragma once

#include "content/tools/asset_generator/authored_content.hpp"
#include "content/tools/asset_generator/generated_file.hpp"

namespace assetgen {

/// Picture pixels per unit of the map's drawing: the map rect is shown about as many screen
/// pixels as the picture has at scale 1, so it is sharp there and twice as soft at the
/// scene's largest zoom (2), where a phone's download allows no larger picture.
constexpr float map_picture_zoom = 2.0f;

/// The map's drawing size for the authored map rect: 768 units wide, the rect's aspect.
glm::ivec2 map_picture_size(const AuthoredMap& map);
/// Where a point of the map rect (its units, y up) lands on the drawing (units, y down).
glm::vec2 map_to_picture(const AuthoredMap& map, glm::vec2 point);

GeneratedFile draw_map(const AuthoredMap& map);

}  // namespace assetgen
