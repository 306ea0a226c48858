// glTF as authoring tools write it, read from small committed files (made by
// tests/loader/models/make_models.py): skins, morph targets and their weights, every
// interpolation, sparse accessors, quantised attributes and texture transforms, and the faulty
// forms of each refused with their place.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "loader/readers/model_file.hpp"

namespace {

using testing::HasSubstr;

const std::filesystem::path models = PLINTH_LOADER_MODELS;

engine::Result<loader::ModelFilePtr> read(const std::string& name) {
  return loader::read_model(models / name, name);
}

loader::ModelFilePtr read_ok(const std::string& name) {
  auto made = read(name);
  if (!made) {
    ADD_FAILURE() << made.error().message;
    return nullptr;
  }
  return *made;
}

const engine::NodeTrack& only_track(const loader::ModelFile& file, const char* clip) {
  const engine::AnimationClip* c = file.animation(clip);
  EXPECT_TRUE(c) << clip;
  EXPECT_EQ(c->tracks.size(), 1u);
  return c->tracks.front();
}

TEST(ModelSkin, JointsInverseBindsAndWeightsAreRead) {
  const auto file = read_ok("skinned_bar.gltf");
  ASSERT_TRUE(file);
  const engine::ModelAsset& m = *file->asset;
  ASSERT_EQ(m.nodes.size(), 3u);
  EXPECT_EQ(m.nodes[0].name, "Figure");
  EXPECT_EQ(m.nodes[0].skin, 0);
  ASSERT_EQ(m.skins.size(), 1u);
  EXPECT_EQ(m.skins[0].joints, (std::vector<int>{1, 2}));  // Hips, Tip as the asset's nodes
  // Tip's inverse bind moves down by half: y is not mirrored.
  EXPECT_EQ(m.skins[0].inverse_binds[1][3], glm::vec4(0, -0.5f, 0, 1));
  const engine::MeshPrimitive& p = m.meshes[0].primitives.at(0);
  ASSERT_EQ(p.skin.size(), 6u);
  EXPECT_EQ(p.skin[4].joints[0], 1);  // the top follows Tip alone
  EXPECT_FLOAT_EQ(p.skin[4].weights[0], 1.0f);
  EXPECT_FLOAT_EQ(p.skin[2].weights[1], 0.5f);  // the middle is shared
}

TEST(ModelSkin, MorphTargetsCarryTheirOffsetsAndTheMeshsWeights) {
  const auto file = read_ok("skinned_bar.gltf");
  ASSERT_TRUE(file);
  const engine::Mesh& mesh = file->asset->meshes[0];
  ASSERT_EQ(mesh.target_count(), 1u);
  EXPECT_EQ(mesh.weights, (std::vector<float>{0.25f}));
  const engine::MorphTarget& grow = mesh.primitives[0].targets[0];
  EXPECT_EQ(grow.positions[5], engine::Vec3(0, 0.5f, 0));
  EXPECT_TRUE(grow.normals.empty());
  // A weights channel of STEP keys holds each key until the next.
  const engine::NodeTrack& t = only_track(*file, "Grow");
  EXPECT_EQ(t.property, engine::NodeTrack::Property::weights);
  EXPECT_EQ(t.width, 1u);
  std::vector<float> w;
  t.weights_at(t.place(0.99f), w);
  EXPECT_EQ(w, (std::vector<float>{0.0f}));
  t.weights_at(t.place(1.5f), w);
  EXPECT_EQ(w, (std::vector<float>{1.0f}));
}

TEST(ModelSkin, CubicSplinesFollowTheirTangents) {
  const auto file = read_ok("skinned_bar.gltf");
  ASSERT_TRUE(file);
  const engine::NodeTrack& t = only_track(*file, "Sway");
  EXPECT_TRUE(t.cubic);
  // From 0 to 1 over a second, leaving with slope 3 and arriving flat: halfway the Hermite
  // weights (1/2, 1/8, 1/2, -1/8) give 3/8 + 1/2, where a line would give 1/2; x is mirrored.
  EXPECT_NEAR(t.sample_vector(0.5f).x, -0.875f, 1e-6f);
  EXPECT_NEAR(t.sample_vector(1.0f).x, -1.0f, 1e-6f);
  EXPECT_NEAR(t.sample_vector(0.0f).x, 0.0f, 1e-6f);
  // Linear rotations turn at a steady rate: halfway to the key of 90° about z is 45°,
  // which tips up towards -x in glTF's axes and so towards +x in the engine's.
  const engine::NodeTrack& bend = only_track(*file, "Bend");
  const engine::Vec3 up = bend.sample_rotation(0.5f) * engine::Vec3(0, 1, 0);
  EXPECT_NEAR(up.x, std::sin(glm::radians(45.0f)), 1e-5f);
}

TEST(ModelSkin, SparseAccessorsReplaceTheirElements) {
  const auto file = read_ok("sparse_bar.gltf");
  ASSERT_TRUE(file);
  const engine::MeshPrimitive& p = file->asset->meshes[0].primitives.at(0);
  EXPECT_EQ(p.vertices[4].position, engine::Vec3(0.1f, 1, 0));  // -0.1 mirrored
  EXPECT_EQ(p.vertices[3].position, engine::Vec3(-0.1f, 0.5f, 0));
  // Without a buffer view the morph target is zero but for its sparse values.
  EXPECT_EQ(p.targets[0].positions[0], engine::Vec3(0));
  EXPECT_EQ(p.targets[0].positions[5], engine::Vec3(0, 0.5f, 0));
}

TEST(ModelSkin, QuantisedAttributesAndTextureTransformsAreRead) {
  const auto file = read_ok("quantized_bar.gltf");
  ASSERT_TRUE(file);
  const engine::MeshPrimitive& p = file->asset->meshes[0].primitives.at(0);
  EXPECT_EQ(p.vertices[5].position, engine::Vec3(-1, 10, 0));  // whole shorts, as stored
  EXPECT_NEAR(p.vertices[0].normal.z, 1.0f, 1e-6f);            // a normalised byte of 127
  EXPECT_NEAR(p.vertices[2].uv.y, 0.5f, 1e-4f);                // a normalised short
  ASSERT_EQ(p.uv1.size(), 6u);
  EXPECT_EQ(p.uv1[5], engine::Vec2(2, 0));  // whole bytes
  EXPECT_NEAR(p.skin[2].weights[0] + p.skin[2].weights[1], 1.0f, 1e-6f);
  ASSERT_TRUE(p.material.base_color_texture);
  const engine::TextureTransform& tt = p.material.base_color_texture.transform;
  EXPECT_EQ(tt.offset, engine::Vec2(0.5f, 0.25f));
  EXPECT_NEAR(tt.rotation, 1.5707963f, 1e-6f);
  EXPECT_EQ(tt.scale, engine::Vec2(2, 3));
  EXPECT_EQ(tt.tex_coord, 1);
}

struct Faulty {
  const char* file;
  const char* message;
};

class ModelSkinFault : public testing::TestWithParam<Faulty> {};

TEST_P(ModelSkinFault, IsRefusedWithItsPlace) {
  auto made = read(std::string("faulty/") + GetParam().file + ".gltf");
  ASSERT_FALSE(made.ok()) << GetParam().file;
  EXPECT_THAT(made.error().message, HasSubstr(GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(
    Files, ModelSkinFault,
    testing::Values(
        Faulty{"joint_past_the_skin",
               "nodes[0]: mesh 0 weighs joint 2, past the 2 joints of skin 0"},
        Faulty{"weights_off_one",
               "meshes[0].primitives[0].WEIGHTS_0: the weights of vertex 5 sum to 0.6, not one"},
        Faulty{"morph_target_of_the_wrong_size",
               "meshes[0].primitives[0].targets[0].POSITION: 3 offsets for 6 positions"},
        Faulty{"inverse_bind_not_invertible",
               "skins[0].inverseBindMatrices[1]: the matrix cannot be inverted"},
        Faulty{"cycle_through_joints", "nodes[1] is reached twice"},
        Faulty{"joint_outside_the_scene", "skins[0].joints[0]: node 1 is outside the scene's tree"},
        Faulty{"compressed_mesh",
               "the model needs the extension \"KHR_draco_mesh_compression\", which is not read"},
        Faulty{"compressed_buffers",
               "the model needs the extension \"EXT_meshopt_compression\", which is not read"},
        Faulty{"sparse_index_past_the_end",
               "accessors[0].sparse: sparse index 0 is 6: indices ascend and stay below 6"},
        Faulty{"matrices_of_nothing",
               "skins[0].inverseBindMatrices: the model's accessors hold more than 33554432 "
               "numbers in all"},
        Faulty{"weights_of_a_node_without_targets",
               "animations[2].channels[0]: node 1 has no morph targets to weigh"}),
    [](const testing::TestParamInfo<Faulty>& p) { return std::string(p.param.file); });

}  // namespace
