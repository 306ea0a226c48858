// What a crafted model file cannot make the importer do: read outside a buffer through offsets
// and counts near 2^64, recurse or keep a path per node down a deep tree, take quadratic time
// over many siblings of one name, or make far more than the file holds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "loader/readers/model_file.hpp"
#include "tests/support/gltf_builder.hpp"

namespace {

using testing::HasSubstr;

std::vector<unsigned char> bytes_of(const std::string& text) {
  return {text.begin(), text.end()};
}

engine::Result<loader::ModelFilePtr> import_text(const std::string& gltf) {
  return loader::import_model(bytes_of(gltf), ".", "m.gltf");
}

// A model of `n` nodes with the given names ("" for none), each the child of the one before
// when `chain`, else all roots; with an animation of the last node when `animate`.
std::string nodes_model(std::size_t n, bool chain,
                        const std::function<std::string(std::size_t)>& name, bool animate = false) {
  std::string nodes;
  for (std::size_t i = 0; i < n; ++i) {
    nodes += i ? "," : "";
    nodes += "{";
    const std::string own = name(i);
    if (!own.empty()) nodes += "\"name\":\"" + own + "\"";
    if (chain && i + 1 < n)
      nodes += std::string(own.empty() ? "" : ",") + "\"children\":[" + std::to_string(i + 1) + "]";
    nodes += "}";
  }
  std::string roots;
  for (std::size_t i = 0; i < (chain ? 1 : n); ++i) roots += (i ? "," : "") + std::to_string(i);
  std::string text = R"({"asset":{"version":"2.0"},"nodes":[)" + nodes +
                     R"(],"scenes":[{"nodes":[)" + roots + "]}],\"scene\":0";
  if (animate) {
    // Two keys: times 0 and 1, translations (0,0,0) and (1,0,0).
    text +=
        R"(,"buffers":[{"byteLength":32,"uri":"data:application/octet-stream;base64,AAAAAAAAgD8AAAAAAAAAAAAAAAAAAIA/AAAAAAAAAAA="}],)"
        R"("bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":8},{"buffer":0,"byteOffset":8,"byteLength":24}],)"
        R"("accessors":[{"bufferView":0,"componentType":5126,"count":2,"type":"SCALAR"},)"
        R"({"bufferView":1,"componentType":5126,"count":2,"type":"VEC3"}],)"
        R"("animations":[{"name":"Go","channels":[{"sampler":0,"target":{"node":)" +
        std::to_string(n - 1) + R"(,"path":"translation"}}],"samplers":[{"input":0,"output":1}]}])";
  }
  return text + "}";
}

std::string none(std::size_t) {
  return "";
}

TEST(ModelLimits, ATreeTwoHundredDeepIsReadAndItsAnimationFindsTheDeepestNode) {
  auto made = import_text(nodes_model(
      200, true, [](std::size_t i) { return "N" + std::to_string(i % 3); }, true));
  ASSERT_TRUE(made.ok()) << made.error().message;
  const engine::ModelAsset& m = *(*made)->asset;
  ASSERT_EQ(m.nodes.size(), 200u);
  EXPECT_EQ(m.nodes[199].parent, 198);
  const engine::AnimationClip* go = (*made)->animation("Go");
  ASSERT_TRUE(go);
  std::string path = "N0";
  for (std::size_t i = 1; i < 200; ++i) path += "/N" + std::to_string(i % 3);
  EXPECT_EQ(go->tracks.at(0).target, path);
}

TEST(ModelLimits, ADeeperTreeIsRefusedAtTheNodeThatGoesTooDeep) {
  for (const std::size_t depth : {201u, 10000u}) {
    auto made = import_text(nodes_model(depth, true, none));
    ASSERT_FALSE(made.ok()) << depth;
    EXPECT_EQ(made.error().message,
              "nodes[199]: the node tree is more than 200 deep; its children are not read");
  }
}

TEST(ModelLimits, SixteenThousandSiblingsOfOneNameAreNumberedInOrder) {
  auto made = import_text(nodes_model(16000, false, [](std::size_t) { return "A"; }));
  ASSERT_TRUE(made.ok()) << made.error().message;
  const auto& nodes = (*made)->asset->nodes;
  ASSERT_EQ(nodes.size(), 16000u);
  EXPECT_EQ(nodes[0].name, "A");
  EXPECT_EQ(nodes[1].name, "A_2");
  EXPECT_EQ(nodes[15999].name, "A_16000");
}

TEST(ModelLimits, UnnamedNodesTakeTheirIndexAndNumbersSkipNamesAlreadyTaken) {
  const std::vector<std::string> names = {"", "A", "A", "A_2", "A", "Node0", ""};
  auto made =
      import_text(nodes_model(names.size(), false, [&](std::size_t i) { return names[i]; }));
  ASSERT_TRUE(made.ok()) << made.error().message;
  std::vector<std::string> got;
  for (const auto& n : (*made)->asset->nodes) got.push_back(n.name);
  EXPECT_THAT(got, testing::ElementsAre("Node0", "A", "A_2", "A_2_2", "A_3", "Node0_2", "Node6"));
}

TEST(ModelLimits, JsonNestedDeeperThanScenesMayIsRefusedBeforeItIsParsed) {
  const std::string deep(100000, '[');
  auto made = import_text(R"({"asset":{"version":"2.0"},"extras":)" + deep +
                          std::string(100000, ']') + "}");
  ASSERT_FALSE(made.ok());
  EXPECT_EQ(made.error().message, "the model's JSON nests more than 200 levels deep");
}

// Offsets, counts and strides near 2^64 in the three places the text of a small animated
// triangle leaves open: the positions' accessor, the key times' accessor and the positions'
// buffer view. No sum or product wraps.
struct Spoiled {
  const char* name;
  const char* positions;
  const char* times;
  const char* view;
  const char* message;  // empty: it is read
};

std::string triangle_model(const Spoiled& s) {
  return std::string(
             R"({"asset":{"version":"2.0"},"buffers":[)"
             R"({"byteLength":36,"uri":"data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA"},)"
             R"({"byteLength":16,"uri":"data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAAAAAA=="}],)"
             R"("bufferViews":[{"buffer":0,)") +
         s.view + R"(},{"buffer":1,"byteOffset":0,"byteLength":16}],"accessors":[)" +
         R"({"bufferView":0,"componentType":5126,"type":"VEC3",)" + s.positions + "}," +
         R"({"bufferView":1,"componentType":5126,"type":"SCALAR",)" + s.times + "}," +
         R"({"bufferView":1,"componentType":5126,"type":"VEC3","count":1}],)"
         R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],"nodes":[{"name":"Tri","mesh":0}],)"
         R"("scenes":[{"nodes":[0]}],"scene":0,"animations":[{"name":"A","channels":[{"sampler":0,)"
         R"("target":{"node":0,"path":"translation"}}],"samplers":[{"input":1,"output":2}]}]})";
}

class ModelAccessorArithmetic : public testing::TestWithParam<Spoiled> {};

TEST_P(ModelAccessorArithmetic, IsRefusedAsOutsideItsBuffer) {
  auto made = import_text(triangle_model(GetParam()));
  if (std::string(GetParam().message).empty()) {
    EXPECT_TRUE(made.ok()) << GetParam().name << ": " << made.error().message;
    return;
  }
  ASSERT_FALSE(made.ok()) << GetParam().name;
  // Where sizes are 32 bits (the web build), a number past them is refused before the glTF
  // library reads it.
  if (sizeof(std::size_t) < sizeof(std::uint64_t) &&
      made.error().message.find("more than this build can read") != std::string::npos)
    return;
  EXPECT_THAT(made.error().message, HasSubstr(GetParam().message)) << GetParam().name;
}

constexpr const char* three = R"("count":3)";
constexpr const char* one_key = R"("count":1)";
constexpr const char* whole_view = R"("byteOffset":0,"byteLength":36)";

INSTANTIATE_TEST_SUITE_P(
    Cases, ModelAccessorArithmetic,
    testing::Values(
        Spoiled{"as made", three, one_key, whole_view, ""},
        Spoiled{"the last key time at the end of its view", three, R"("count":1,"byteOffset":12)",
                whole_view, ""},
        Spoiled{"offset 2^64 - 2^40 with 2^38 key times", three,
                R"("count":274877906944,"byteOffset":18446742974197923840)", whole_view,
                "animations[0].channels[0].input: accessors[1]: its 274877906944 elements lie "
                "outside their buffer"},
        Spoiled{"offset 2^64 - 4, one key time", three,
                R"("count":1,"byteOffset":18446744073709551612)", whole_view,
                "accessors[1]: its 1 elements lie outside their buffer"},
        Spoiled{"one byte past the view", three, R"("count":1,"byteOffset":13)", whole_view,
                "accessors[1]: its 1 elements lie outside their buffer"},
        Spoiled{"2^62 + 1 key times", three, R"("count":4611686018427387905)", whole_view,
                "accessors[1]: its 4611686018427387905 elements lie outside their buffer"},
        Spoiled{"2^62 + 1 positions", R"("count":4611686018427387905)", one_key, whole_view,
                "meshes[0].primitives[0].POSITION: accessors[0]: its 4611686018427387905 "
                "elements lie outside their buffer"},
        Spoiled{"2^64 - 1 positions", R"("count":18446744073709551615)", one_key, whole_view,
                "accessors[0]: its 18446744073709551615 elements lie outside their buffer"},
        Spoiled{"a stride that takes the elements past the view", three, one_key,
                R"("byteOffset":0,"byteLength":36,"byteStride":252)",
                "accessors[0]: its 3 elements lie outside their buffer"},
        Spoiled{"a view whose offset plus length wraps", three, one_key,
                R"("byteOffset":8,"byteLength":18446744073709551612)",
                "accessors[0]: its 3 elements lie outside their buffer"},
        Spoiled{"no elements at an offset past the view", R"("count":0,"byteOffset":40)", one_key,
                whole_view, "accessors[0]: its 0 elements lie outside their buffer"}));

// One accessor may be shared by any number of primitives: what they make together is bounded,
// so a file of a few megabytes cannot make gigabytes.
TEST(ModelLimits, PrimitivesSharingOneAccessorMakeNoMoreThanTheBound) {
  test::GltfBuilder b;
  const float origin[3] = {0, 0, 0};
  const int position =
      b.accessor(origin, sizeof origin, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, 1);
  const std::vector<std::uint8_t> zeros(4194303, 0);  // a third of 2^24, in whole triangles
  const int indices = b.accessor(zeros.data(), zeros.size(), TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                                 TINYGLTF_TYPE_SCALAR, zeros.size());
  tinygltf::Mesh mesh;
  for (int p = 0; p < 5; ++p) {
    tinygltf::Primitive prim;
    prim.mode = TINYGLTF_MODE_TRIANGLES;
    prim.attributes["POSITION"] = position;
    prim.indices = indices;
    mesh.primitives.push_back(prim);
  }
  b.model().meshes.push_back(mesh);
  b.node("Many", 0);
  auto made = loader::import_model(b.glb(), ".", "many.glb");
  ASSERT_FALSE(made.ok());
  EXPECT_EQ(made.error().message,
            "meshes[0].primitives[4].POSITION: the model holds more than 16777216 vertices, "
            "indices and keys in all");
}

// A model's image in a view of its buffer: the importer hands the view's bytes over as they are,
// so a view that reaches past its buffer is refused before any decoder reads them.
TEST(ModelLimits, AnImagesViewMustLieInsideItsBuffer) {
  // A picture of one pixel, 70 bytes.
  const std::string png =
      "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4nGP4z8DwHwAFAAH/"
      "iZk9HQAAAABJRU5ErkJggg==";
  const auto model = [&](const std::string& view) {
    return R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":70,)"
           R"("uri":"data:application/octet-stream;base64,)" +
           png + R"("}],"bufferViews":[{"buffer":0,)" + view +
           R"(}],"images":[{"bufferView":0,"mimeType":"image/png"}]})";
  };
  EXPECT_TRUE(import_text(model(R"("byteOffset":0,"byteLength":70)")).ok());
  struct Case {
    const char* view;
    const char* refusal;
  };
  const Case cases[] = {
      {R"("byteOffset":0,"byteLength":71)", "its 71 bytes from 0 lie outside its buffer of 70"},
      {R"("byteOffset":65536,"byteLength":64)",
       "its 64 bytes from 65536 lie outside its buffer of 70"},
      {R"("byteOffset":60,"byteLength":20)", "its 20 bytes from 60 lie outside its buffer of 70"},
  };
  for (const Case& c : cases) {
    const auto made = import_text(model(c.view));
    ASSERT_FALSE(made.ok()) << c.view;
    EXPECT_THAT(made.error().message,
                HasSubstr(std::string("images[0]: bufferViews[0]: ") + c.refusal))
        << c.view;
  }
}

}  // namespace
