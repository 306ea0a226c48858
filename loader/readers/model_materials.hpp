// A glTF file's materials read into the engine's metallic-roughness materials, and the
// tangents a normal map needs when the file has none. Used by the model reader alone.
#pragma once

#include <tiny_gltf.h>

#include <functional>
#include <string>

#include "engine/core/result.hpp"
#include "engine/visual/model_asset.hpp"

namespace loader {

/// The decoded picture of the file's texture `index`, or a refusal naming `place`.
using TextureLookup =
    std::function<engine::Result<engine::TexturePtr>(int index, const std::string& place)>;

/// Material `index` of the file, or a refusal naming its place: a factor that is not finite or
/// outside its range, a texture that is not there, a coordinate set other than 0 and 1, a
/// transform that is not finite, an alpha mode glTF does not know.
engine::Result<engine::Material> read_material(const tinygltf::Model& gltf, int index,
                                               const TextureLookup& texture);

/// Tangents for every vertex from the triangles' positions and the coordinates the normal map
/// reads (set `tex_coord`), orthogonal to each vertex's normal, summed over its triangles.
void make_tangents(engine::MeshPrimitive& primitive, int tex_coord);

}  // namespace loader
