// A figure made and exported by Blender (tests/loader/blender/make_figure.py) plays in plinth as
// Blender evaluates it: at every sampled time of its animation, each joint's skinning matrix
// (world matrix times inverse bind matrix) and head position, the plinth box's world matrix
// and the shape key's weight equal Blender's, in glTF's axes, within a tolerance.
//
// The committed export and transforms are read unless PLINTH_BLENDER_FIGURE names a folder
// holding a fresh pair (figure.glb, figure.json), as the test that runs Blender does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/morph_weights.hpp"
#include "engine/core/transform.hpp"
#include "engine/engine_types.hpp"
#include "engine/playback/animation_player.hpp"
#include "engine/visual/model.hpp"
#include "loader/readers/model_file.hpp"
#include "tests/support/test_world.hpp"

namespace {

// An absolute difference, applied alike to matrix entries, head coordinates and shape key weights.
constexpr float tolerance = 1e-3f;

// The two files belong together: the transforms describe that very model, so a pair taken from
// different exports would fail without any fault in the engine.
struct Export {
  std::filesystem::path model;
  std::filesystem::path transforms;
};

// Both paths come from the same source, either the folder in the environment variable or the
// committed models, so a fresh file is never compared with a committed one.
Export export_to_check() {
  if (const char* fresh = std::getenv("PLINTH_BLENDER_FIGURE"))
    return {std::filesystem::path(fresh) / "figure.glb",
            std::filesystem::path(fresh) / "figure.json"};
  const std::filesystem::path models = PLINTH_LOADER_MODELS;
  return {models / "blender_figure.glb", models / "blender_figure_transforms.json"};
}

// The engine's axes mirror glTF's x.
glm::mat4 in_gltf_axes(const glm::mat4& m) {
  // The flip is its own inverse, so this is a change of basis and works in either direction. An
  // entry changes sign when exactly one of its row and column is x: a translation of (2, 3, 4)
  // becomes (-2, 3, 4), while the entry at [0][0] is negated twice and stays.
  const glm::mat4 flip = glm::scale(glm::mat4(1.0f), engine::Vec3(-1, 1, 1));
  return flip * m * flip;
}

void expect_matrix(const glm::mat4& got, const nlohmann::json& want, const std::string& what) {
  // A failed ASSERT leaves only this helper, not the test that called it. It guards the indexing
  // below, and the caller goes on to the next comparison.
  ASSERT_EQ(want.size(), 16u) << what;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      EXPECT_NEAR(got[c][r], want[static_cast<std::size_t>(c * 4 + r)].get<float>(), tolerance)
          << what << " [" << c << "][" << r << "]";
}

// Gives the first node of that name, or -1 if there is none. The result counts within the asset's
// nodes and is not a position in the skin's joint list.
int node_named(const engine::ModelAsset& asset, const std::string& name) {
  for (std::size_t i = 0; i < asset.nodes.size(); ++i)
    if (asset.nodes[i].name == name) return static_cast<int>(i);
  return -1;
}

// Builds a scene with the figure and a controller of one state, then moves the player to each
// sampled time and compares the resulting objects with the JSON. A missing key or malformed JSON
// throws, which gtest reports as a failure.
TEST(BlenderFigure, PlaysAsBlenderEvaluatesIt) {
  engine::register_engine_types();
  const Export files = export_to_check();
  auto file = loader::read_model(files.model, files.model.filename().string());
  ASSERT_TRUE(file.ok()) << file.error().message;
  std::ifstream in(files.transforms);
  ASSERT_TRUE(in) << files.transforms;
  const nlohmann::json expected = nlohmann::json::parse(in);
  const std::string animation = expected.at("animation");
  const engine::AnimationClip* clip = (*file)->animation(animation);
  ASSERT_TRUE(clip) << "the export holds the animation " << animation;
  // A reference into what `file` holds, as `skin` is in turn, so `file` has to stay alive to the
  // end of the test.
  const engine::ModelAsset& asset = *(*file)->asset;
  // Joint positions are looked up in this one skin below; with a second skin, a joint could belong
  // to the other.
  ASSERT_EQ(asset.skins.size(), 1u);
  const engine::Skin& skin = asset.skins[0];

  test::TestWorld w;
  engine::AnimationPlayer* player = nullptr;
  engine::SceneObject* figure = nullptr;
  w.start_with([&](engine::Scene& s) {
    figure = &s.create_object("Figure");
    figure->add<engine::Model>().set_asset((*file)->asset);
    player = &figure->add<engine::AnimationPlayer>();
    engine::AnimationControllerBuilder b(w.world.log());
    // The state carries the clip's own name, which is why `play` below can be given `clip->name`.
    b.clip(clip->name, clip->length, {}, clip->tracks).state(clip->name, clip->name);
    player->set_controller(b.build());
  });
  // Turns a node index into the scene object made for it, by its path below the figure. The result
  // can be null, so callers check it before use.
  auto object_of = [&](int node) { return figure->find(engine::Model::node_path(asset, node)); };

  // With no samples the loop would compare nothing and the test would pass.
  ASSERT_FALSE(expected.at("samples").empty());
  for (const nlohmann::json& sample : expected.at("samples")) {
    const double time = sample.at("time");
    SCOPED_TRACE("at " + std::to_string(time) + " s");
    // `play` takes the start as a fraction of the clip, so the sample's seconds are divided by its
    // length: 0.5 s into a clip of 2 s is 0.25.
    ASSERT_TRUE(player->play(clip->name, engine::AnimationPlayer::holding_layer,
                             static_cast<float>(time / clip->length)));
    // The world is not stepped inside the loop, so this call is what puts the pose on the objects
    // before they are read.
    player->apply_now();
    for (const auto& [name, joint] : sample.at("joints").items()) {
      const int node = node_named(asset, name);
      ASSERT_GE(node, 0) << "joint " << name;
      // Inverse bind matrices are stored in the order of the skin's joints, not of the nodes. With
      // joints {4, 2, 7}, node 7 uses the inverse bind at position 2.
      const auto found = std::find(skin.joints.begin(), skin.joints.end(), node);
      ASSERT_NE(found, skin.joints.end()) << name << " is a joint of the skin";
      const auto j = static_cast<std::size_t>(found - skin.joints.begin());
      const engine::SceneObject* o = object_of(node);
      ASSERT_TRUE(o) << name;
      const glm::mat4 world = o->transform().world_matrix();
      // The product is formed in the engine's axes and converted once. That equals converting both
      // factors first, since the two flips between them cancel out.
      expect_matrix(in_gltf_axes(world * skin.inverse_binds[j]), joint.at("skinning"),
                    name + " skinning");
      // Column 3 of the world matrix is the joint's origin, which is where the bone's head lies.
      const glm::vec4 head = in_gltf_axes(world)[3];
      for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(head[k], joint.at("head")[static_cast<std::size_t>(k)].get<float>(), tolerance)
            << name << " head";
    }
    for (const auto& [name, matrix] : sample.at("nodes").items()) {
      const engine::SceneObject* o = object_of(node_named(asset, name));
      ASSERT_TRUE(o) << name;
      expect_matrix(in_gltf_axes(o->transform().world_matrix()), matrix, name);
    }
    for (const auto& [name, weights] : sample.at("weights").items()) {
      const engine::SceneObject* o = object_of(node_named(asset, name));
      ASSERT_TRUE(o) << name;
      const auto* morph = o->get<engine::MorphWeights>();
      ASSERT_TRUE(morph) << name;
      // The counts must agree before the loop indexes both lists; a lost or extra shape key stops
      // here.
      ASSERT_EQ(morph->weights.size(), weights.size()) << name;
      for (std::size_t k = 0; k < weights.size(); ++k)
        EXPECT_NEAR(morph->weights[k], weights[k].get<float>(), tolerance) << name;
    }
  }
}

}  // namespace
