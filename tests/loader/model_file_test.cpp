// glTF import: what a model file becomes (nodes in the engine's axes, meshes, materials,
// textures, animation clips as long as their keys) and how a faulty file is refused.
#include "loader/readers/model_file.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "tests/support/gltf_builder.hpp"
#include "tests/support/png_bytes.hpp"

namespace {

using testing::HasSubstr;

// A base with a box, an arm on it with a textured box, and an animation that swings the arm.
test::GltfBuilder figure() {
  // The order of these calls fixes the indices the tests below rely on: Base is node 0 with mesh
  // 0, Arm is node 1 with mesh 1, and the painted material brings the first image.
  test::GltfBuilder b;
  const int red = b.material({0.8, 0.1, 0.1, 1.0});
  const int painted = b.material({1, 1, 1, 1}, test::png_of(2, 2, 0x00FF00FF));
  const int base = b.node("Base", b.box_mesh(0.5f, {}, red), -1, {0, 0, 2});
  const int arm = b.node("Arm", b.box_mesh(0.2f, {}, painted), base, {0.5, 1, 0.25});
  // Sine and cosine of 45°, half the turn wanted: a quaternion holds the half angle, so (0, s, 0,
  // c) in x, y, z, w order is 90° about y.
  const float s = std::sin(0.25f * 3.14159265f);
  const float c = std::cos(0.25f * 3.14159265f);
  // Three key times with four numbers each: no turn at 0, 90° at 1.5 and no turn again at 3.
  b.animation("Wave", arm, "rotation", {0.0f, 1.5f, 3.0f}, {0, 0, 0, 1, 0, s, 0, c, 0, 0, 0, 1});
  // Both keys repeat the arm's own position, so the clip holds it still for one second.
  b.animation("Rest", arm, "translation", {0.0f, 1.0f}, {0.5f, 1, 0.25f, 0.5f, 1, 0.25f});
  return b;
}

// ADD_FAILURE records the error but does not stop the test, so callers must check for null before
// they use the result.
loader::ModelFilePtr imported(test::GltfBuilder& b) {
  auto made = loader::import_model(b.glb(), ".", "figure.glb");
  if (!made) {
    ADD_FAILURE() << made.error().message;
    return nullptr;
  }
  return *made;
}

TEST(ModelFile, NodesKeepTheirTreeAndTurnIntoTheEnginesAxes) {
  test::GltfBuilder b = figure();
  const loader::ModelFilePtr file = imported(b);
  ASSERT_TRUE(file);
  // A reference into what `file` points to, so `file` has to stay in scope while it is used.
  const engine::ModelAsset& m = *file->asset;
  ASSERT_EQ(m.nodes.size(), 2u);
  EXPECT_EQ(m.nodes[0].name, "Base");
  EXPECT_EQ(m.nodes[0].parent, -1);
  EXPECT_EQ(m.nodes[1].name, "Arm");
  EXPECT_EQ(m.nodes[1].parent, 0);
  // glTF's x is mirrored into the engine's; z stays.
  EXPECT_EQ(m.nodes[0].position, engine::Vec3(0, 0, 2));
  EXPECT_EQ(m.nodes[1].position, engine::Vec3(-0.5f, 1, 0.25f));
  ASSERT_EQ(m.meshes.size(), 2u);
  const engine::MeshPrimitive& box = m.meshes[0].primitives.at(0);
  // Six faces with four corners each make 24 vertices, and two triangles per face make 36 indices.
  EXPECT_EQ(box.vertices.size(), 24u);
  EXPECT_EQ(box.indices.size(), 36u);
  EXPECT_FLOAT_EQ(box.material.base_color.r, 0.8f);
  EXPECT_FALSE(box.material.base_color_texture);
  const engine::MeshPrimitive& arm = m.meshes[1].primitives.at(0);
  ASSERT_TRUE(arm.material.base_color_texture);
  EXPECT_EQ(arm.material.base_color_texture.texture->width, 2);
  EXPECT_EQ(arm.material.base_color_texture.texture->rgba[1], 0xFF);  // green
}

TEST(ModelFile, AnimationsBecomeClipsAsLongAsTheirLastKey) {
  test::GltfBuilder b = figure();
  const loader::ModelFilePtr file = imported(b);
  ASSERT_TRUE(file);
  const engine::AnimationClip* wave = file->animation("Wave");
  ASSERT_TRUE(wave);
  EXPECT_DOUBLE_EQ(wave->length, 3.0);
  ASSERT_EQ(wave->tracks.size(), 1u);
  // A track finds its node by the names from the root down, joined with slashes, so renaming a
  // parent changes the target too.
  EXPECT_EQ(wave->tracks[0].target, "Base/Arm");
  EXPECT_EQ(wave->tracks[0].property, engine::NodeTrack::Property::rotation);
  // Halfway the arm has turned 90° about y in glTF's axes, which the mirror makes -90°.
  const engine::Quat half = wave->tracks[0].sample_rotation(1.5f);
  // Turning (1, 0, 0) by -90° about y gives (0, 0, 1); without the mirror z would be -1, so the
  // sign of z shows that rotations are converted as well as positions.
  const engine::Vec3 x = half * engine::Vec3(1, 0, 0);
  EXPECT_NEAR(x.x, 0.0f, 1e-5f);
  EXPECT_NEAR(x.z, 1.0f, 1e-5f);
  ASSERT_TRUE(file->animation("Rest"));
  EXPECT_DOUBLE_EQ(file->animation("Rest")->length, 1.0);
  // The two keys are equal, so halfway gives the same position: the 0.5 written in the file,
  // mirrored to -0.5.
  EXPECT_EQ(file->animation("Rest")->tracks[0].sample_vector(0.5f), engine::Vec3(-0.5f, 1, 0.25f));
}

// `spoil` changes the builder, or the glTF model inside it, before the bytes are made; `message`
// needs to be only a part of the error.
struct Fault {
  const char* name;
  std::function<void(test::GltfBuilder&)> spoil;
  const char* message;
};

class ModelFileFault : public testing::TestWithParam<Fault> {};

TEST_P(ModelFileFault, IsRefusedWithThePlaceInTheFile) {
  // Every case starts from a new figure, which the tests above import without error, so the
  // refusal comes from the one thing spoiled.
  test::GltfBuilder b = figure();
  GetParam().spoil(b);
  auto made = loader::import_model(b.glb(), ".", "figure.glb");
  ASSERT_FALSE(made.ok()) << GetParam().name;
  EXPECT_THAT(made.error().message, HasSubstr(GetParam().message));
}

// Indices in the messages count on from the figure's own two nodes, two meshes and one image: an
// added node is nodes[2], an added mesh meshes[2], an added picture images[1]. Node 1 is already
// Base's child, so listing it among the scene's roots reaches it a second time.
INSTANTIATE_TEST_SUITE_P(
    Faults, ModelFileFault,
    testing::Values(
        Fault{
            "index out of range",
            [](test::GltfBuilder& b) {
              // No node uses this mesh, yet it is still checked and refused.
              b.box_mesh(1, {0, 1, 99});
            },
            "meshes[2].primitives[0]: index 2 is 99, out of range: the primitive has 24 vertices"},
        Fault{"accessor past its buffer",
              [](test::GltfBuilder& b) { b.model().accessors[0].count = 100000; },
              "lie outside their buffer"},
        Fault{"node of a missing mesh", [](test::GltfBuilder& b) { b.node("Ghost", 7); },
              "nodes[2]: there is no mesh 7"},
        Fault{"points, not triangles",
              [](test::GltfBuilder& b) { b.model().meshes[0].primitives[0].mode = 0; },
              "meshes[0].primitives[0]: only triangles are drawn"},
        Fault{"texture 100,000 pixels wide",
              [](test::GltfBuilder& b) {
                // No mesh uses this material either; its picture is refused for its width alone,
                // as 4 pixels of height is within the limit.
                b.material({1, 1, 1, 1}, test::png_header(100000, 4));
              },
              "the picture is 100000x4 pixels; textures may be 1 to 4096 pixels a side"},
        Fault{"texture of no pixels",
              [](test::GltfBuilder& b) {
                b.material({1, 1, 1, 1}, test::png_header(0, 0));
              },
              "images[1]: the picture is 0x0 pixels"},
        Fault{"a position that is not a number",
              [](test::GltfBuilder& b) {
                const float nan = std::numeric_limits<float>::quiet_NaN();
                tinygltf::Model& m = b.model();
                const int positions = m.meshes[0].primitives[0].attributes["POSITION"];
                // Follows the accessor to its buffer view to find where the positions lie, then
                // overwrites four bytes, the x of the first one. Only the view's offset is added,
                // so this counts on the accessor starting where its view does.
                const auto& view = m.bufferViews[static_cast<std::size_t>(
                    m.accessors[static_cast<std::size_t>(positions)].bufferView)];
                std::memcpy(m.buffers[0].data.data() + view.byteOffset, &nan, 4);
              },
              "meshes[0].primitives[0]: positions hold a number that is not finite"},
        Fault{"a node with two parents",
              [](test::GltfBuilder& b) { b.model().scenes[0].nodes.push_back(1); },
              "nodes[1] is reached twice"},
        Fault{"an animation of a missing node",
              [](test::GltfBuilder& b) { b.model().animations[0].channels[0].target_node = 9; },
              "animations[0].channels[0]: there is no node 9"}));

TEST(ModelFile, BytesThatAreNotGltfAreRefused) {
  const std::string text = "this is not a model";
  // The name ends in .glb, so the refusal has to come from the bytes and not from the extension.
  auto made =
      loader::import_model(std::vector<unsigned char>(text.begin(), text.end()), ".", "notes.glb");
  ASSERT_FALSE(made.ok());
  EXPECT_THAT(made.error().message, HasSubstr("not a glTF 2.0 model that can be read"));
}

}  // namespace
