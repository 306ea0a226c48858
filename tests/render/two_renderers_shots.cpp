// plinth's side of the two-renderer comparison: each model of tests/render/two_renderers/
// scenes.json drawn headless with the camera, light and environment the table gives, written
// as OUT/plinth_NAME.png for the browser test that draws the same with the second renderer.
//   two_renderers_shots SCENES.json CONTENT_DIR OUT_DIR
#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/camera/camera.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/world.hpp"
#include "engine/visual/light.hpp"
#include "engine/visual/model.hpp"
#include "loader/readers/model_file.hpp"
#include "loader/readers/texture_file.hpp"
#include "render/headless/headless_context.hpp"
#include "render/offscreen_target.hpp"
#include "render/picture.hpp"
#include "render/renderer.hpp"
#include "tests/support/gltf_builder.hpp"

namespace {

namespace fs = std::filesystem;
using engine::Vec3;

// glTF's axes into the engine's: x mirrored.
Vec3 engine_axes(const nlohmann::json& v) {
  // Points and directions can both go through here, since a mirror about x = 0 has no offset: (1,
  // 2, 3) becomes (-1, 2, 3), and a difference of two converted points equals the converted
  // difference.
  return {-v.at(0).get<float>(), v.at(1).get<float>(), v.at(2).get<float>()};
}

// A rotation that turns the engine's forward (+z) along `direction`, keeping up up.
engine::Quat looking_along(Vec3 direction) {
  // quatLookAtLH expects a unit vector, hence the normalize. `direction` must not be zero or
  // parallel to world_up, because the sideways axis comes from the cross product of the two.
  return glm::quatLookAtLH(glm::normalize(direction), engine::world_up);
}

std::vector<unsigned char> checker_png(int cells, std::array<std::uint8_t, 4> a,
                                       std::array<std::uint8_t, 4> b) {
  render::Picture p;
  p.width = p.height = 64;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // Integer division gives the cell number on each axis, and an odd sum picks `a`, so the
      // corner pixel (0, 0) is `b`. With 4 cells each square is 16 pixels; 6 does not divide 64,
      // so the squares run 11, 11, 10, 11, 11, 10.
      const auto& c = ((x * cells / 64 + y * cells / 64) % 2) ? a : b;
      p.rgba.insert(p.rgba.end(), c.begin(), c.end());
    }
  const auto bytes = render::encode_png(p);
  return {bytes.begin(), bytes.end()};
}

// tinygltf holds extension settings as generic values, so a two-number setting has to be built as
// an array by hand.
tinygltf::Value pair(double a, double b) {
  return tinygltf::Value(tinygltf::Value::Array{tinygltf::Value(a), tinygltf::Value(b)});
}

// A model of the features the generated sculptures lack, as a file: boxes with a transformed
// texture, a second coordinate set, an alpha mask, a blended front and a glowing metal.
std::vector<unsigned char> features_model() {
  test::GltfBuilder b;
  // A reference into the builder, so materials pushed here and meshes or nodes the builder adds
  // end up in the same file.
  tinygltf::Model& m = b.model();
  m.extensionsUsed = {"KHR_texture_transform", "KHR_materials_emissive_strength"};
  const int checker = b.texture(checker_png(4, {30, 80, 200, 255}, {240, 235, 225, 255}));
  // Both colours are white and differ only in alpha, so this texture cuts holes without tinting
  // the material's base colour.
  const int holes = b.texture(checker_png(6, {255, 255, 255, 255}, {255, 255, 255, 0}));
  // Adds one box with its own material and node, `turn` being radians about y. It returns the mesh
  // index, not the node's, so that a caller can add to the box's vertex data afterwards.
  const auto add = [&](tinygltf::Material mat, std::vector<double> at, double turn) {
    m.materials.push_back(std::move(mat));
    // The material has to be pushed first: the mesh refers to it by index, which is the last one
    // in the list.
    const int box = b.box_mesh(0.3f, {}, static_cast<int>(m.materials.size()) - 1);
    const int n = b.node(m.materials.back().name, box, -1, std::move(at));
    const double half = turn * 0.5;
    // glTF stores a quaternion as x, y, z, w. A turn of 0.6 gives sin 0.3 = 0.296 for y and cos
    // 0.3 = 0.955 for w.
    m.nodes[static_cast<std::size_t>(n)].rotation = {0.0, std::sin(half), 0.0, std::cos(half)};
    return box;
  };
  tinygltf::Material transformed;
  transformed.name = "Transformed";
  // glTF takes a missing metallic factor as 1, so the plain surfaces have to say 0.
  transformed.pbrMetallicRoughness.metallicFactor = 0;
  transformed.pbrMetallicRoughness.baseColorTexture.index = checker;
  tinygltf::Value::Object t;
  t["offset"] = pair(0.1, 0.2);
  t["rotation"] = tinygltf::Value(0.5);
  t["scale"] = pair(2.0, 1.0);
  transformed.pbrMetallicRoughness.baseColorTexture.extensions["KHR_texture_transform"] =
      tinygltf::Value(t);
  // Passed by value, so `add` moves from a copy and `transformed` is still whole when the next
  // material starts from it.
  add(transformed, {-0.75, 0.3, 0}, 0.6);

  tinygltf::Material second = transformed;
  second.name = "SecondSet";
  // Without the inherited transform, only the choice of coordinate set separates this box from a
  // plain one.
  second.pbrMetallicRoughness.baseColorTexture.extensions.clear();
  second.pbrMetallicRoughness.baseColorTexture.texCoord = 1;
  const int second_box = add(second, {0.0, 0.3, 0}, 0.6);
  // Its second set: the first three times over.
  auto& prim = m.meshes[static_cast<std::size_t>(second_box)].primitives[0];
  // Four corners for each of six faces make 24 pairs, 48 floats. Coordinates up to 3 depend on the
  // texture repeating, so the 4-cell checker shows 12 squares along each side.
  std::vector<float> uv1;
  for (int face = 0; face < 6; ++face)
    for (const auto& c : {std::array{0.0f, 3.0f}, {3.0f, 3.0f}, {3.0f, 0.0f}, {0.0f, 0.0f}})
      uv1.insert(uv1.end(), {c[0], c[1]});
  // 48 floats of 4 bytes are 192 bytes, read as 24 pairs. The count must equal the box's vertex
  // count, since the attributes of a glTF primitive run in step.
  prim.attributes["TEXCOORD_1"] =
      b.accessor(uv1.data(), uv1.size() * 4, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, 24);

  tinygltf::Material masked;
  masked.name = "Masked";
  masked.pbrMetallicRoughness.baseColorFactor = {0.3, 0.7, 0.3, 1.0};
  masked.pbrMetallicRoughness.metallicFactor = 0;
  masked.pbrMetallicRoughness.baseColorTexture.index = holes;
  // No cutoff is set, so glTF's default of 0.5 applies: texels of alpha 1 stay and those of alpha
  // 0 are dropped.
  masked.alphaMode = "MASK";
  // The holes let the camera see the inner faces of the box, which back-face culling would
  // otherwise remove.
  masked.doubleSided = true;
  add(masked, {0.75, 0.3, 0}, 0.6);

  tinygltf::Material metal;
  metal.name = "GlowingMetal";
  metal.pbrMetallicRoughness.baseColorFactor = {0.9, 0.75, 0.4, 1.0};
  metal.pbrMetallicRoughness.metallicFactor = 1;
  metal.pbrMetallicRoughness.roughnessFactor = 0.25;
  metal.emissiveFactor = {0.2, 0.05, 0.0};
  tinygltf::Value::Object strength;
  // The strength multiplies the emissive factor, so the glow becomes (0.4, 0.1, 0).
  strength["emissiveStrength"] = tinygltf::Value(2.0);
  metal.extensions["KHR_materials_emissive_strength"] = tinygltf::Value(strength);
  add(metal, {-0.4, 1.05, 0.3}, 0.8);

  tinygltf::Material glass;
  glass.name = "Blended";
  glass.pbrMetallicRoughness.baseColorFactor = {0.2, 0.5, 0.9, 0.45};
  glass.pbrMetallicRoughness.metallicFactor = 0;
  glass.pbrMetallicRoughness.roughnessFactor = 0.2;
  // The 0.45 alpha of the base colour counts only in this mode; glTF's default, OPAQUE, ignores
  // it.
  glass.alphaMode = "BLEND";
  add(glass, {0.4, 1.05, -0.2}, 0.3);
  return b.glb();
}

}  // namespace

// Returns 2 for wrong arguments and 1 for the first failure it reports, leaving pictures already
// written in place.
int main(int argc, char** argv) {
  if (argc != 4) {
    fmt::print(stderr, "usage: two_renderers_shots SCENES.json CONTENT_DIR OUT_DIR\n");
    return 2;
  }
  const fs::path content = argv[2];
  const fs::path out = argv[3];
  std::ifstream in(argv[1]);
  const nlohmann::json table = nlohmann::json::parse(in);
  // Has to come before the renderer, which needs a GL context, and being declared first it is also
  // destroyed after it.
  auto context = render::HeadlessContext::create();
  if (!context) {
    fmt::print(stderr, "two_renderers_shots: no headless GL context: {}\n",
               context.error().message);
    return 1;
  }
  auto environment = loader::read_picture(content / table.at("environment").get<std::string>(),
                                          table.at("environment").get<std::string>());
  if (!environment) {
    fmt::print(stderr, "two_renderers_shots: {}\n", environment.error().message);
    return 1;
  }
  const int width = table.at("size").at(0).get<int>();
  const int height = table.at("size").at(1).get<int>();
  fs::create_directories(out);
  render::Renderer renderer;
  if (!renderer.ok()) {
    fmt::print(stderr, "two_renderers_shots: {}\n", renderer.error());
    return 1;
  }
  for (const nlohmann::json& m : table.at("models")) {
    const std::string name = m.at("name").get<std::string>();
    // A model made here is written beside the pictures, for the other renderer to read too.
    const std::string file = m.value("file", "");
    // An entry without a file stands for the model built here, imported straight from memory.
    auto model = file.empty() ? loader::import_model(features_model(), out, name + ".glb")
                              : loader::read_model(content / file, file);
    // Written before the import result is checked, so the .glb is there even when the import was
    // refused.
    if (file.empty()) {
      const auto bytes = features_model();
      std::ofstream(out / (name + ".glb"), std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
    }
    if (!model) {
      fmt::print(stderr, "two_renderers_shots: {}: {}\n", file, model.error().message);
      return 1;
    }
    // Each model gets a fresh world holding this one scene, so nothing carries over between
    // pictures except the shared renderer and environment.
    engine::World world;
    world.set_screen_size(engine::Vec2(static_cast<float>(width), static_cast<float>(height)));
    world.build_list().add(name, [&](engine::Scene& s) {
      engine::SceneObject& camera = s.create_object("Camera");
      const Vec3 eye = engine_axes(m.at("eye"));
      camera.transform().set_local_position(eye);
      camera.transform().set_local_rotation(looking_along(engine_axes(m.at("target")) - eye));
      camera.add<engine::Camera>().set_vertical_field_of_view(table.at("fieldOfView").get<float>());
      const nlohmann::json& l = table.at("light");
      engine::SceneObject& sun = s.create_object("Sun");
      // The light shines along its object's forward axis, away from where it is.
      sun.transform().set_local_rotation(looking_along(-engine_axes(l.at("towards"))));
      auto& light = sun.add<engine::Light>();
      light.set_color(engine::Color{l.at("color").at(0).get<float>(),
                                    l.at("color").at(1).get<float>(),
                                    l.at("color").at(2).get<float>(), 1.0f});
      light.set_intensity(l.at("intensity").get<float>());
      light.set_environment(*environment);
      s.create_object(name).add<engine::Model>().set_asset((*model)->asset);
      return true;
    });
    if (!world.start(0)) {
      fmt::print(stderr, "two_renderers_shots: the scene of {} did not start\n", name);
      return 1;
    }
    // The same size as the world's screen, so the camera's proportions match the picture. It must
    // be bound before the draw, which then lands in it for read() to fetch.
    render::OffscreenTarget target(width, height);
    target.bind();
    renderer.draw(world, width, height);
    // The name is the only thing that tells the pictures apart, so two entries with the same name
    // would overwrite each other.
    const fs::path shot = out / fmt::format("plinth_{}.png", name);
    if (!render::write_png(target.read(), shot.string())) {
      fmt::print(stderr, "two_renderers_shots: could not write {}\n", shot.string());
      return 1;
    }
    fmt::print("{}\n", shot.string());
  }
  return 0;
}
