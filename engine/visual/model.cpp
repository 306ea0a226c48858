#include "engine/visual/model.hpp"

#include <fmt/format.h>

#include <unordered_map>

#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/sibling_names.hpp"

namespace engine {

void Model::describe(TypeBuilder<Model>& t) {
  t.setting("model", &Model::asset_).setting("color", &Model::color_);
}

void MeshPart::describe(TypeBuilder<MeshPart>& t) {
  t.setting("model", &MeshPart::asset_).setting("mesh", &MeshPart::mesh_, Range::at_least(0));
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
  if (!asset_ || asset_ == built_) return;
  if (built_) {
    log().error(fmt::format(
        "The model on \"{}\" already shows \"{}\"; it keeps those nodes instead of \"{}\".",
        object().path(), built_->source, asset_->source));
    asset_ = built_;
    return;
  }
  built_ = asset_;
  std::vector<SceneObject*> made;
  made.reserve(asset_->nodes.size());
  // One set of names per parent, started from the children it already has.
  std::unordered_map<const SceneObject*, SiblingNames> names;
  for (const ModelNode& node : asset_->nodes) {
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
    if (node.mesh >= 0) o.add<MeshPart>().set_mesh(asset_, node.mesh);
    made.push_back(&o);
  }
}

}  // namespace engine
