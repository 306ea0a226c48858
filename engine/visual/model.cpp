/*
 * Turns a shared model asset into scene objects and lets each mesh part look up its mesh, skin and
 * joints in that asset. Setting the asset, from code or by an edit, leads to build_nodes, which
 * makes the tree once and gives each node with a mesh a MeshPart. A part finds its joints later,
 * on demand, by climbing to the model's object and following node paths down from it.
 */
#include "engine/visual/model.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_map>

#include "engine/core/log.hpp"
#include "engine/core/morph_weights.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/sibling_names.hpp"
#include "engine/core/transform.hpp"

namespace engine {

void Model::describe(TypeBuilder<Model>& t) {
  t.setting("model", &Model::asset_).setting("color", &Model::color_);
}

void MeshPart::describe(TypeBuilder<MeshPart>& t) {
  t.setting("model", &MeshPart::asset_)
      .setting("mesh", &MeshPart::mesh_, Range::at_least(0))
      .setting("skin", &MeshPart::skin_, Range::at_least(-1));
}

const Skin* MeshPart::skin() const {
  if (!asset_ || skin_ < 0 || skin_ >= static_cast<int>(asset_->skins.size())) return nullptr;
  return &asset_->skins[static_cast<std::size_t>(skin_)];
}

void MeshPart::find_joints_again() const {
  joints_.clear();
}

const std::vector<Ref<SceneObject>>& MeshPart::joints() const {
  const Skin* s = skin();
  if (!s) {
    joints_.clear();
    return joints_;
  }
  // A full-sized list counts as found, null entries included, so a missing joint is not searched
  // for again until the list is cleared.
  if (joints_.size() == s->joints.size()) return joints_;
  // The model's object: the nearest one above that shows this asset.
  const SceneObject* root = &object();
  while (root) {
    const Model* m = root->get<Model>();
    // A model showing another asset is passed over, as its nodes are not this skin's.
    if (m && m->asset() == asset_) break;
    const Transform* parent = root->transform().parent();
    root = parent ? &parent->object() : nullptr;
  }
  joints_.assign(s->joints.size(), Ref<SceneObject>());
  if (!root) return joints_;
  for (std::size_t j = 0; j < s->joints.size(); ++j)
    joints_[j] = Ref<SceneObject>(root->find(Model::node_path(*asset_, s->joints[j])));
  return joints_;
}

// Collects names from the node up to its root, then joins them in reverse: "hand" under "arm"
// under "body" gives "body/arm/hand". An index outside the nodes gives an empty path.
std::string Model::node_path(const ModelAsset& asset, int node) {
  std::vector<const std::string*> names;
  for (int n = node; n >= 0 && n < static_cast<int>(asset.nodes.size());
       n = asset.nodes[static_cast<std::size_t>(n)].parent)
    names.push_back(&asset.nodes[static_cast<std::size_t>(n)].name);
  std::string path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += **it;
  }
  return path;
}

const Mesh* MeshPart::mesh() const {
  if (!asset_ || mesh_ < 0 || mesh_ >= static_cast<int>(asset_->meshes.size())) return nullptr;
  return &asset_->meshes[static_cast<std::size_t>(mesh_)];
}

void Model::set_asset(ModelAssetPtr asset) {
  asset_ = std::move(asset);
  build_nodes();
}

void Model::on_settings_edited() {
  build_nodes();
}

void Model::build_nodes() {
  // Repeated edits end here, so nodes are not made twice; a null asset leaves those already made
  // in place.
  if (!asset_ || asset_ == built_) return;
  if (built_) {
    log().error(fmt::format(
        "The model on \"{}\" already shows \"{}\"; it keeps those nodes instead of \"{}\".",
        object().path(), built_->source, asset_->source));
    // MeshPart::joints() compares this asset with its own, so it must keep naming the one whose
    // nodes exist.
    asset_ = built_;
    return;
  }
  built_ = asset_;
  std::vector<SceneObject*> made;
  made.reserve(asset_->nodes.size());
  // One set of names per parent, started from the children it already has.
  std::unordered_map<const SceneObject*, SiblingNames> names;
  for (const ModelNode& node : asset_->nodes) {
    // Works because parents precede their children in the asset and every node is pushed to `made`
    // in order, keeping both indices equal.
    SceneObject* parent =
        node.parent >= 0 ? made[static_cast<std::size_t>(node.parent)] : &object();
    auto [siblings, fresh] = names.try_emplace(parent);
    if (fresh)
      for (std::size_t i = 0; i < parent->child_count(); ++i)
        siblings->second.take(parent->child(i).name());
    SceneObject& o = scene().create_object(siblings->second.claim(node.name), parent);
    o.transform().set_local_position(node.position);
    o.transform().set_local_rotation(node.rotation);
    o.transform().set_local_scale(node.scale);
    if (node.mesh >= 0) {
      o.add<MeshPart>().set_mesh(asset_, node.mesh, node.skin);
      const Mesh& mesh = asset_->meshes[static_cast<std::size_t>(node.mesh)];
      if (mesh.target_count() > 0) {
        // The node's own weights win over the mesh's defaults; the resize then gives one per
        // target, so {0.5} with three targets becomes {0.5, 0, 0}.
        std::vector<float> weights = node.weights.empty() ? mesh.weights : node.weights;
        weights.resize(mesh.target_count(), 0.0f);
        o.add<MorphWeights>().weights = std::move(weights);
      }
    }
    made.push_back(&o);
  }
}

}  // namespace engine
