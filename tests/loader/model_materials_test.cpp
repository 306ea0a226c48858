// glTF materials: every map and factor of a metallic-roughness material read into the engine's
// material, the tangents a normal map needs, and each malformed material refused with its
// place.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "loader/readers/model_file.hpp"
#include "tests/support/gltf_builder.hpp"
#include "tests/support/png_bytes.hpp"

namespace {

using testing::HasSubstr;

// A box whose one material uses every map, each its own picture, with factors off their
// defaults; `spoil` changes the material before it is written.
test::GltfBuilder full_material(const std::function<void(tinygltf::Material&)>& spoil = {}) {
  // Order matters here: each b.texture call adds a picture to the builder and gives the index the
  // material keeps, the material is copied into the model once it is complete, and the box comes
  // last and names it by index.
  test::GltfBuilder b;
  tinygltf::Material m;
  m.pbrMetallicRoughness.baseColorFactor = {0.5, 0.25, 1.0, 0.75};
  m.pbrMetallicRoughness.baseColorTexture.index = b.texture(test::png_of(2, 2, 0xFF0000FF));
  m.pbrMetallicRoughness.metallicFactor = 0.3;
  m.pbrMetallicRoughness.roughnessFactor = 0.6;
  // The colour is written red first: 0x00FF00FF is red 0, green 255, blue 0, alpha 255. The base
  // colour picture has 0 for green and 255 for red, so a reader that swaps the two maps fails on
  // either check.
  m.pbrMetallicRoughness.metallicRoughnessTexture.index = b.texture(test::png_of(2, 2, 0x00FF00FF));
  m.normalTexture.index = b.texture(test::png_of(2, 2, 0x8080FFFF));
  m.normalTexture.scale = 0.5;
  // A set other than the default 0, so that a reader which drops the number is caught. Set 2 would
  // be refused, as the ThirdCoordinateSet case shows.
  m.normalTexture.texCoord = 1;
  m.occlusionTexture.index = b.texture(test::png_of(2, 2, 0x808080FF));
  m.occlusionTexture.strength = 0.4;
  m.emissiveTexture.index = b.texture(test::png_of(2, 2, 0xFFFFFFFF));
  m.emissiveFactor = {1.0, 0.5, 0.0};
  tinygltf::Value::Object strength;
  // The reader multiplies this into the emissive factor: 4 x (1, 0.5, 0) is the (4, 2, 0) that
  // EveryMapAndFactorIsRead expects.
  strength["emissiveStrength"] = tinygltf::Value(4.0);
  m.extensions["KHR_materials_emissive_strength"] = tinygltf::Value(strength);
  // The transform belongs to one texture reference, not to the material. It is hung on the base
  // colour alone, so the normal map can be checked to have kept the identity.
  tinygltf::Value::Object transform;
  transform["offset"] =
      tinygltf::Value(tinygltf::Value::Array{tinygltf::Value(0.25), tinygltf::Value(0.5)});
  transform["rotation"] = tinygltf::Value(1.5);
  transform["scale"] =
      tinygltf::Value(tinygltf::Value::Array{tinygltf::Value(2.0), tinygltf::Value(3.0)});
  m.pbrMetallicRoughness.baseColorTexture.extensions["KHR_texture_transform"] =
      tinygltf::Value(transform);
  m.alphaMode = "MASK";
  m.alphaCutoff = 0.3;
  m.doubleSided = true;
  // An empty std::function is false here, and calling one would throw. The change runs after the
  // fields are set, so it can override any of them, and before push_back, which copies the
  // material: a later change to m would not reach the file.
  if (spoil) spoil(m);
  b.model().materials.push_back(m);
  b.node("Box", b.box_mesh(0.5f, {}, 0));
  return b;
}

// Turns the builder into the bytes of a binary glTF and reads them back, so a value the tests
// check has been through both the writing and the reading.
engine::Result<loader::ModelFilePtr> import(test::GltfBuilder& b) {
  return loader::import_model(b.glb(), ".", "box.glb");
}

// Mirrors full_material value by value. glTF numbers are doubles and the engine's are floats: 0.5,
// 0.25 and 0.75 convert exactly and may be compared with EXPECT_EQ, while 0.3, 0.4 and 0.6 are
// rounded and need EXPECT_FLOAT_EQ.
TEST(ModelMaterials, EveryMapAndFactorIsRead) {
  test::GltfBuilder b = full_material();
  auto file = import(b);
  ASSERT_TRUE(file) << file.error().message;
  const engine::MeshPrimitive& p = (*file)->asset->meshes.at(0).primitives.at(0);
  const engine::Material& m = p.material;
  EXPECT_EQ(m.base_color, (engine::Color{0.5f, 0.25f, 1.0f, 0.75f}));
  // A texture slot is false when the material has no such map, so this must stop the test before
  // the next line follows its pointer.
  ASSERT_TRUE(m.base_color_texture);
  EXPECT_EQ(m.base_color_texture.texture->pixels()[0], 0xFF);
  EXPECT_EQ(m.base_color_texture.transform.offset, engine::Vec2(0.25f, 0.5f));
  EXPECT_FLOAT_EQ(m.base_color_texture.transform.rotation, 1.5f);
  EXPECT_EQ(m.base_color_texture.transform.scale, engine::Vec2(2.0f, 3.0f));
  EXPECT_FLOAT_EQ(m.metallic, 0.3f);
  EXPECT_FLOAT_EQ(m.roughness, 0.6f);
  ASSERT_TRUE(m.metallic_roughness_texture);
  EXPECT_EQ(m.metallic_roughness_texture.texture->rgba[1], 0xFF);
  ASSERT_TRUE(m.normal_texture);
  EXPECT_EQ(m.normal_texture.transform.tex_coord, 1);
  // identity() speaks of offset, rotation and scale: it holds although the coordinate set is 1.
  EXPECT_TRUE(m.normal_texture.transform.identity());
  EXPECT_FLOAT_EQ(m.normal_scale, 0.5f);
  ASSERT_TRUE(m.occlusion_texture);
  EXPECT_FLOAT_EQ(m.occlusion_strength, 0.4f);
  ASSERT_TRUE(m.emissive_texture);
  EXPECT_EQ(m.emissive, engine::Vec3(4.0f, 2.0f, 0.0f));  // scaled by its strength
  EXPECT_EQ(m.alpha_mode, engine::AlphaMode::mask);
  EXPECT_FLOAT_EQ(m.alpha_cutoff, 0.3f);
  EXPECT_TRUE(m.double_sided);
  // Without a second set in the file, none is kept (set 1 reads the first).
  EXPECT_TRUE(p.uv1.empty());
}

TEST(ModelMaterials, AMaterialOfNothingButDefaultsIsGltfsDefault) {
  test::GltfBuilder b;
  // A material with no field set, so each value below comes from glTF's defaults: white, fully
  // metallic, fully rough, opaque and one-sided.
  b.model().materials.emplace_back();
  b.node("Box", b.box_mesh(0.5f, {}, 0));
  auto file = import(b);
  ASSERT_TRUE(file) << file.error().message;
  const engine::Material& m = (*file)->asset->meshes[0].primitives[0].material;
  EXPECT_EQ(m.base_color, engine::Color::white());
  EXPECT_FLOAT_EQ(m.metallic, 1.0f);
  EXPECT_FLOAT_EQ(m.roughness, 1.0f);
  EXPECT_EQ(m.alpha_mode, engine::AlphaMode::opaque);
  EXPECT_FALSE(m.double_sided);
  EXPECT_FALSE(m.normal_texture);
  // Tangents are made for the sake of a normal map; without one the list stays empty. The next
  // test has the map and expects one tangent for each vertex.
  EXPECT_TRUE((*file)->asset->meshes[0].primitives[0].tangents.empty());
}

// The box's +z face (glTF's; the engine's x is mirrored) has u growing along glTF's +x and v
// growing down: made tangents must be what an exporter would write, turned into engine axes.
TEST(ModelMaterials, MadeTangentsAgreeWithTheOnesAFileWouldHold) {
  // This file has a normal map but no TANGENT attribute, so the importer has to make the tangents
  // itself.
  test::GltfBuilder made = full_material();
  auto without = import(made);
  ASSERT_TRUE(without) << without.error().message;
  const engine::MeshPrimitive& p = (*without)->asset->meshes[0].primitives[0];
  // Must hold before the loop, which reads both lists at the same index.
  ASSERT_EQ(p.tangents.size(), p.vertices.size());
  for (std::size_t i = 0; i < p.vertices.size(); ++i) {
    // A usable tangent lies in the surface, so its dot product with the normal is 0, and it has
    // length 1. Only xyz is measured; w is the handedness.
    EXPECT_NEAR(glm::dot(glm::vec3(p.tangents[i]), p.vertices[i].normal), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(glm::vec3(p.tangents[i])), 1.0f, 1e-5f);
  }
  // Face 4 of the builder's box is glTF's +z face: vertices 16 to 19.
  const glm::vec4 made_tangent = p.tangents[16];

  test::GltfBuilder given = full_material();
  std::vector<float> tangents;
  // Four vertices on each of six faces make 24. They all get +x with w = 1, which is right for the
  // +z face; on the x faces it would be parallel to the normal, but only vertex 16 is compared.
  for (int i = 0; i < 24; ++i) tangents.insert(tangents.end(), {1, 0, 0, 1});
  auto& prim = given.model().meshes[0].primitives[0];
  // The second argument counts bytes: 24 tangents of 4 floats are 96 floats, or 384 bytes. The
  // last one counts the vec4 elements. The attribute has to be in the model before import writes
  // the bytes.
  prim.attributes["TANGENT"] = given.accessor(
      tangents.data(), tangents.size() * 4, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4, 24);
  auto with = import(given);
  ASSERT_TRUE(with) << with.error().message;
  const glm::vec4 file_tangent = (*with)->asset->meshes[0].primitives[0].tangents.at(16);
  // Mirroring x turns (1, 0, 0) into (-1, 0, 0). A mirror also swaps left and right hands, so w
  // changes sign too, or the bitangent would point the wrong way.
  EXPECT_EQ(file_tangent, glm::vec4(-1, 0, 0, -1));
  EXPECT_NEAR(glm::distance(made_tangent, file_tangent), 0.0f, 1e-5f);
}

// One way to break the full material. The name ends up in the test's name, spoil makes the change,
// and refusal is a part of the message that must come back.
struct Spoiled {
  const char* name;
  std::function<void(tinygltf::Material&)> spoil;
  const char* refusal;
};

class ModelMaterialRefusal : public testing::TestWithParam<Spoiled> {};

// The message must give the primitive that uses the material as well as the material's own index,
// then the reason. ASSERT_FALSE comes first because only a failed result has an error to read.
TEST_P(ModelMaterialRefusal, NamesTheMaterialAndWhatIsWrong) {
  test::GltfBuilder b = full_material(GetParam().spoil);
  auto file = import(b);
  ASSERT_FALSE(file);
  EXPECT_THAT(file.error().message, HasSubstr("meshes[0].primitives[0]: materials[0]"));
  EXPECT_THAT(file.error().message, HasSubstr(GetParam().refusal));
}

// Each case changes one field and leaves the rest valid, so the refusal can only come from that
// field. Five textures are written, for instance, so index 40 names none of them.
const Spoiled spoiled[] = {
    {"MetallicPastOne", [](tinygltf::Material& m) { m.pbrMetallicRoughness.metallicFactor = 1.5; },
     "the metallic factor 1.5 is not between 0 and 1"},
    {"NegativeRoughness",
     [](tinygltf::Material& m) { m.pbrMetallicRoughness.roughnessFactor = -0.1; },
     "the roughness factor -0.1 is not between 0 and 1"},
    {"OcclusionStrengthPastOne", [](tinygltf::Material& m) { m.occlusionTexture.strength = 2; },
     "occlusion strength"},
    {"ThirdCoordinateSet", [](tinygltf::Material& m) { m.emissiveTexture.texCoord = 2; },
     "emissiveTexture: texture coordinate set 2 is not read"},
    {"MissingTexture", [](tinygltf::Material& m) { m.occlusionTexture.index = 40; },
     "occlusionTexture: there is no texture 40"},
    {"TransformOfText",
     [](tinygltf::Material& m) {
       tinygltf::Value::Object t;
       // A string where the offset should be an array of two numbers: the extension is known, and
       // its value has the wrong type.
       t["offset"] = tinygltf::Value(std::string("left"));
       m.normalTexture.extensions["KHR_texture_transform"] = tinygltf::Value(t);
     },
     "normalTexture: its KHR_texture_transform holds a value that is not"},
    {"NegativeEmissiveStrength",
     [](tinygltf::Material& m) {
       tinygltf::Value::Object s;
       // A well-formed number, so it is the range that must be refused and not the type.
       s["emissiveStrength"] = tinygltf::Value(-2.0);
       m.extensions["KHR_materials_emissive_strength"] = tinygltf::Value(s);
     },
     "KHR_materials_emissive_strength"},
    {"UnknownAlphaMode", [](tinygltf::Material& m) { m.alphaMode = "CUTOUT"; },
     "the alpha mode \"CUTOUT\" is not one glTF knows"},
    {"NegativeCutoff", [](tinygltf::Material& m) { m.alphaCutoff = -1; }, "the alpha cutoff"},
};

// The function at the end names each case after its struct. googletest wants these names unique
// and made of letters, digits and underscores, so a new case needs a name of that form.
INSTANTIATE_TEST_SUITE_P(Materials, ModelMaterialRefusal, testing::ValuesIn(spoiled),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
