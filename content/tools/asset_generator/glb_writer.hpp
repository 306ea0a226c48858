// Writes a figure as a binary glTF 2.0 file: its nodes with their meshes and materials, and one
// animation per clip. Every clip keys, with LINEAR interpolation, each translation, rotation and
// scale that any clip of the figure moves, so that playing a clip from its start sets the whole
// pose; each clip's time keys run from 0 to exactly its length.
#pragma once

#include <cstdint>
#include <vector>

#include "content/tools/asset_generator/figure.hpp"

namespace assetgen {

/// Poses sampled per second of clip before keys that linear interpolation restores are dropped.
inline constexpr int samples_per_second = 15;

std::vector<std::uint8_t> write_glb(const Figure& figure);

}  // namespace assetgen
