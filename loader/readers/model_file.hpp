// Model files (glTF 2.0, binary .glb or text .gltf) imported into a model asset and the node
// animations that come with it. glTF's axes are turned into the engine's by mirroring x: y
// stays up and z stays z, so a model drawn facing -z faces a camera that looks along +z.
//
// What is read: the default scene's node tree (names, poses, meshes), triangle primitives with
// positions, normals, tangents and two sets of texture coordinates, each material's
// metallic-roughness description (loader/readers/model_materials.hpp), and animations of node
// translation, rotation and scale (linear, step, and cubic spline keys, of which the values are
// kept). What is refused, with the place in the file: anything that does not parse, points outside
// its buffers, names a node, mesh, material or texture that is not there, indexes a vertex the
// primitive lacks, holds a non-finite number, a texture too small or too large, sparse accessors
// and primitives other than triangles.
//
// A file is untrusted: offsets and counts are checked without arithmetic that can wrap; the
// node tree is walked without recursion and at most 200 deep; what a file makes (vertices,
// indices and keys, picture pixels, animation paths) is bounded, and memory running out is a
// refusal. Files named by URI are read only from the model's folder (no absolute path, no
// "..", no link out of it), together under the model file's cap.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/result.hpp"
#include "engine/playback/animation_controller.hpp"
#include "engine/visual/model_asset.hpp"

namespace loader {

inline constexpr std::uintmax_t max_model_file_bytes = 64u * 1024u * 1024u;

struct ModelFile {
  engine::ModelAssetPtr asset;
  /// One clip per animation of the file, named as there, as long as its last key, with one
  /// track per channel aimed at the node's path under the model's object.
  std::vector<engine::AnimationClip> animations;

  const engine::AnimationClip* animation(std::string_view name) const;
};

using ModelFilePtr = std::shared_ptr<const ModelFile>;

/// Imports a model held in memory; `source` names it in the asset.
engine::Result<ModelFilePtr> import_model(const std::vector<unsigned char>& bytes,
                                          const std::filesystem::path& folder, std::string source);

/// Reads and imports a model file; imported once per process.
engine::Result<ModelFilePtr> read_model(const std::filesystem::path& file, std::string source);

}  // namespace loader
