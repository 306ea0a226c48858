// Models: a 3D model asset shown at its object. The model's nodes become child scene objects
// of that object, named as in the file, each node with a mesh carrying a MeshPart; an animation
// player on the object moves them by path. The model's colour tints every part under it.
//
// A node with a skinned mesh draws it bent by the skin's joints, the model's own nodes: its
// MeshPart finds them by their paths under the model's object (so a clone of the model bends by
// its own joints), and a node whose mesh has morph targets carries MorphWeights.
//
// Guarantees: the nodes are made once, when the asset is first set (by the scene file loader,
// through settings_edited, or by set_asset); a sibling already holding a node's name gives the
// node a numbered name instead. A MeshPart whose mesh the asset lacks draws nothing.
#pragma once

#include <vector>

#include "engine/core/ref.hpp"
#include "engine/core/registry_fwd.hpp"
#include "engine/visual/color.hpp"
#include "engine/visual/model_asset.hpp"
#include "engine/visual/visual.hpp"

namespace engine {

class Model : public Visual {
 public:
  /// The path of asset node `node` under the model's object, as build_nodes names it.
  static std::string node_path(const ModelAsset& asset, int node);

  static void describe(TypeBuilder<Model>& t);
  VisualKind visual_kind() const override { return VisualKind::model; }

  const ModelAssetPtr& asset() const { return asset_; }
  /// Sets the asset and makes its nodes under this object, once; a second asset is refused
  /// with a logged error.
  void set_asset(ModelAssetPtr asset);
  const Color& color() const { return color_; }
  void set_color(const Color& color) { color_ = color; }

 protected:
  void on_settings_edited() override;

 private:
  void build_nodes();

  ModelAssetPtr asset_;
  Color color_;
  ModelAssetPtr built_;  // the asset whose nodes were made
};

/// One mesh of a model asset, drawn at its object's pose.
class MeshPart : public Visual {
 public:
  static void describe(TypeBuilder<MeshPart>& t);
  VisualKind visual_kind() const override { return VisualKind::mesh; }

  const ModelAssetPtr& asset() const { return asset_; }
  int mesh_index() const { return mesh_; }
  /// The mesh drawn, or null when the asset has no such mesh.
  const Mesh* mesh() const;
  void set_mesh(ModelAssetPtr asset, int mesh, int skin = -1) {
    asset_ = std::move(asset);
    mesh_ = mesh;
    skin_ = skin;
    joints_.clear();
  }

  /// The skin that bends the mesh, or null when it is drawn as it is.
  const Skin* skin() const;
  /// The skin's joints as objects of this model, in the skin's order; a joint that is gone
  /// reads null. Found on first use, and again after find_joints_again().
  const std::vector<Ref<SceneObject>>& joints() const;
  /// Forgets the joints found, for when one has gone (it may have been made anew).
  void find_joints_again() const;

 private:
  ModelAssetPtr asset_;
  int mesh_ = 0;
  int skin_ = -1;
  mutable std::vector<Ref<SceneObject>> joints_;
};

}  // namespace engine
