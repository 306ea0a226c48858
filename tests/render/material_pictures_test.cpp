// Reference pictures of each material feature and of a lit sculpture with its shadow: a sphere
// (or a card) over a ground under a sun and an environment, drawn by Mesa's rasteriser and
// compared with tests/render/reference/materials/*.png within a tolerance. A deliberate change
// (a missing normal map, a missing shadow) must fail its comparison, so the pictures are
// sharp enough to catch what they show.
//
// To accept new pictures after a deliberate change of the shading:
//   PLINTH_UPDATE_REFERENCES=1 build/dev/tests/render_tests --gtest_filter='Material*'
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <numbers>

#include "engine/camera/camera.hpp"
#include "engine/visual/backdrop.hpp"
#include "engine/visual/light.hpp"
#include "engine/visual/model.hpp"
#include "loader/readers/model_file.hpp"
#include "render/picture.hpp"
#include "tests/support/gl_fixture.hpp"
#include "tests/support/picture_compare.hpp"
#include "tests/support/test_world.hpp"

namespace {

namespace fs = std::filesystem;
using engine::Vec2;
using engine::Vec3;
// Builds small scenes in code, draws them at 192 by 192 through the shared Painter and judges the
// pixels in two ways. Each entry of features() makes a Scenery, build() turns it into scene
// objects, draw() renders them and against() compares the result with a stored picture; two
// further tests spoil an entry on purpose and need that comparison to fail. The matched-light
// tests have no stored picture: they read one pixel of a ball under different backdrops and
// compare the readings with each other.
constexpr float pi = std::numbers::pi_v<float>;
constexpr int side = 192;

// Rows are filled from y = 0 onwards, and `at` gives channels from 0 to 1, alpha included.
engine::TexturePtr picture(int w, int h, const std::function<glm::vec4(int, int)>& at) {
  auto t = std::make_shared<engine::Texture>();
  t->source = "test picture";
  t->width = w;
  t->height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Adding 0.5 makes the cast below round to nearest: 0.5 becomes 127.5, then 128, and 1
      // becomes 255.5, cut to 255. The clamp comes first because casting a float outside the
      // byte's range is undefined.
      const glm::vec4 c = glm::clamp(at(x, y), 0.0f, 1.0f) * 255.0f + 0.5f;
      t->rgba.insert(t->rgba.end(),
                     {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                      static_cast<std::uint8_t>(c.b), static_cast<std::uint8_t>(c.a)});
    }
  return t;
}

// Sky above, a warm ground below, a bright window to the upper left.
engine::TexturePtr sky() {
  return picture(64, 32, [](int x, int y) {
    // Taken at the row's middle: row 15 gives 0.484, the last of the sky, and row 16 gives 0.516,
    // the first of the ground.
    const float v = (static_cast<float>(y) + 0.5f) / 32.0f;
    glm::vec4 c = v < 0.5f ? glm::mix(glm::vec4(0.35f, 0.55f, 0.9f, 1),
                                      glm::vec4(0.85f, 0.9f, 0.95f, 1), v * 2.0f)
                           : glm::vec4(0.45f, 0.4f, 0.33f, 1);
    if (x >= 16 && x < 24 && y >= 6 && y < 12) c = glm::vec4(1, 1, 1, 1);
    return c;
  });
}

engine::TexturePtr checker(int cells, glm::vec4 a, glm::vec4 b) {
  // Multiplying before the integer division gives the cell's index: with 8 cells, x = 7 is in cell
  // 0 and x = 8 in cell 1. A count that does not divide 64 works too, with cells of uneven width
  // (10 or 11 texels for 6). An even sum takes b, so the top left cell is b.
  return picture(64, 64,
                 [=](int x, int y) { return ((x * cells / 64 + y * cells / 64) % 2) ? a : b; });
}

// Round bumps in a grid, as a tangent-space normal map (green up).
engine::TexturePtr bumps() {
  return picture(64, 64, [](int x, int y) {
    // Texels 0 to 15 of a tile map to -0.94 to 0.94, evenly about the bump's middle, which lies
    // between texels 7 and 8.
    const Vec2 p((static_cast<float>(x % 16) - 7.5f) / 8.0f,
                 (static_cast<float>(y % 16) - 7.5f) / 8.0f);
    Vec3 n(0, 0, 1);
    // The normal leans away from the middle. y is negated because rows count downwards while green
    // points up. Outside the radius of 0.9 the normal stays (0, 0, 1), stored as 128, 128, 255.
    if (glm::length(p) < 0.9f) n = glm::normalize(Vec3(p.x, -p.y, 0.6f));
    return glm::vec4(n * 0.5f + 0.5f, 1.0f);
  });
}

// A grid of 49 by 25 vertices. The first and last columns share their positions but not their u,
// so the picture does not run backwards across the seam.
engine::MeshPrimitive sphere(float radius) {
  engine::MeshPrimitive p;
  constexpr int across = 48, down = 24;
  for (int j = 0; j <= down; ++j)
    for (int i = 0; i <= across; ++i) {
      const float u = static_cast<float>(i) / across;
      const float v = static_cast<float>(j) / down;
      const float phi = u * 2.0f * pi;
      const float theta = v * pi;
      const Vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta),
                   std::sin(theta) * std::sin(phi));
      engine::Vertex vertex;
      vertex.position = n * radius;
      vertex.normal = n;
      // This set runs to 2, so a repeating picture goes round the sphere twice; uv1 goes round
      // once. The second_uv_set entry relies on that difference.
      vertex.uv = Vec2(u * 2.0f, v);
      p.uv1.push_back(Vec2(u, v));
      // Along u; the picture's v points down, and in the engine's left-handed axes a
      // handedness of -1 makes the shader's bitangent, cross(n, t) * w, point against it.
      p.tangents.push_back(glm::vec4(-std::sin(phi), 0.0f, std::cos(phi), -1.0f));
      p.vertices.push_back(vertex);
    }
  for (int j = 0; j < down; ++j)
    for (int i = 0; i < across; ++i) {
      const auto a = static_cast<std::uint32_t>(j * (across + 1) + i);
      // One row further down: a row has across + 1 vertices, so with a = 0, b is 49. Next to each
      // pole one of the quad's two triangles collapses, as two of its corners meet there.
      const auto b = a + across + 1;
      p.indices.insert(p.indices.end(), {a, a + 1, b, a + 1, b + 1, b});
    }
  return p;
}

// A flat square of half-size h facing up (or, turned, facing -z at the camera).
engine::MeshPrimitive card(float h, bool facing_camera) {
  engine::MeshPrimitive p;
  const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (const Vec2 c : corners) {
    engine::Vertex v;
    v.position = facing_camera ? Vec3(c.x * h, c.y * h, 0) : Vec3(c.x * h, 0, c.y * h);
    v.normal = facing_camera ? Vec3(0, 0, -1) : Vec3(0, 1, 0);
    // The corner with c.y = 1 gets v = 0, the picture's top row, so on the upright card the
    // picture stands the right way up.
    v.uv = Vec2((c.x + 1) * 0.5f, (1 - c.y) * 0.5f);
    // On the upright card cross(n, t) is (0, -1, 0), and the -1 turns it to +y, against v, as on
    // the sphere. No uv1 is filled in here.
    p.tangents.push_back(glm::vec4(1, 0, 0, -1));
    p.vertices.push_back(v);
  }
  p.indices = {0, 1, 2, 0, 2, 3};
  return p;
}

// The parts share one mesh and one node with an identity transform, so a part can be placed apart
// from the others only by moving its vertices, as some of the features do.
engine::ModelAssetPtr model_of(std::vector<engine::MeshPrimitive> parts) {
  auto m = std::make_shared<engine::ModelAsset>();
  engine::Mesh mesh;
  mesh.primitives = std::move(parts);
  m->meshes.push_back(std::move(mesh));
  m->nodes.push_back(
      engine::ModelNode{"Part", -1, Vec3(0), engine::identity_rotation(), Vec3(1), 0});
  return m;
}

// Alpha is set to 1 here, so a see-through part has to lower it afterwards.
engine::Material plain(glm::vec3 colour, float metallic, float roughness) {
  engine::Material m;
  m.base_color = engine::Color{colour.r, colour.g, colour.b, 1.0f};
  m.metallic = metallic;
  m.roughness = roughness;
  return m;
}

// With the defaults, a sphere of radius 0.5 rests on the ground at y = 0. The entries fill this by
// position, so reordering the fields changes what their values mean.
struct Scenery {
  engine::ModelAssetPtr subject;
  Vec3 at{0, 0.5f, 0};
  bool ground = true;
  bool catcher = false;
  Vec3 eye{0, 1.0f, -2.2f};
};

// The name is the test's suffix as well as the stem of the stored picture's file, so it must be
// unique, use only letters, digits and underscores, and change together with that file. The scene
// is made on demand, not when the tests are registered.
struct Feature {
  const char* name;
  std::function<Scenery()> make;
};

// Built on first use, since gtest asks for the list while static objects are still being
// initialised. It lives until the program ends, so feature() can hand out references into it.
const std::vector<Feature>& features() {
  static const std::vector<Feature> all = {
      {"base_colour_map",
       [] {
         auto p = sphere(0.5f);
         p.material = plain({1, 1, 1}, 0, 0.6f);
         p.material.base_color_texture.texture =
             checker(8, {0.9f, 0.2f, 0.1f, 1}, {0.95f, 0.9f, 0.8f, 1});
         return Scenery{model_of({p})};
       }},
      {"polished_metal",
       [] {
         auto p = sphere(0.5f);
         p.material = plain({0.95f, 0.8f, 0.5f}, 1, 0.15f);
         return Scenery{model_of({p})};
       }},
      {"rough_metal_map",
       [] {
         auto p = sphere(0.5f);
         // Both factors are 1 so that, multiplied by the map as glTF has it, they leave the map's
         // values as they are.
         p.material = plain({0.8f, 0.8f, 0.85f}, 1, 1);
         // Roughness in green, metalness in blue: bands of smooth metal and rough paint.
         p.material.metallic_roughness_texture.texture = picture(64, 64, [](int, int y) {
           return (y / 8) % 2 ? glm::vec4(0, 0.2f, 1, 1) : glm::vec4(0, 0.9f, 0, 1);
         });
         return Scenery{model_of({p})};
       }},
      {"normal_map",
       [] {
         auto p = sphere(0.5f);
         p.material = plain({0.8f, 0.78f, 0.72f}, 0, 0.5f);
         p.material.normal_texture.texture = bumps();
         return Scenery{model_of({p})};
       }},
      {"occlusion_map",
       [] {
         auto p = sphere(0.5f);
         p.material = plain({0.9f, 0.9f, 0.9f}, 0, 0.8f);
         p.material.occlusion_texture.texture = picture(64, 64, [](int x, int) {
           return (x / 8) % 2 ? glm::vec4(1) : glm::vec4(0.1f, 0.1f, 0.1f, 1);
         });
         return Scenery{model_of({p})};
       }},
      {"emissive_map",
       [] {
         auto p = sphere(0.5f);
         p.material = plain({0.1f, 0.1f, 0.1f}, 0, 0.7f);
         // Scaled past 1, to (0.4, 1.8, 2.0); the black cells of the map switch the glow off.
         p.material.emissive = Vec3(0.2f, 0.9f, 1.0f) * 2.0f;
         p.material.emissive_texture.texture = checker(6, {1, 1, 1, 1}, {0, 0, 0, 1});
         return Scenery{model_of({p})};
       }},
      {"alpha_mask",
       [] {
         auto p = sphere(0.5f);
         p.material = plain({0.3f, 0.6f, 0.3f}, 0, 0.6f);
         p.material.alpha_mode = engine::AlphaMode::mask;
         p.material.alpha_cutoff = 0.5f;
         p.material.double_sided = true;
         // The second colour's alpha of 0.2 is under the cutoff of 0.5, so those cells are cut
         // out, and the sphere's inner side can show through the holes because the material is
         // double-sided.
         p.material.base_color_texture.texture = checker(8, {1, 1, 1, 1}, {1, 1, 1, 0.2f});
         return Scenery{model_of({p})};
       }},
      {"alpha_blend",
       [] {
         auto back = sphere(0.3f);
         back.material = plain({0.9f, 0.3f, 0.1f}, 0, 0.5f);
         // The camera looks from -z, so +0.5 puts this sphere behind the other, at -0.2, and the
         // shifts in x leave them partly overlapping.
         for (auto& v : back.vertices) v.position += Vec3(0.25f, 0.0f, 0.5f);
         auto front = sphere(0.4f);
         front.material = plain({0.2f, 0.4f, 0.9f}, 0, 0.2f);
         front.material.base_color.a = 0.45f;
         front.material.alpha_mode = engine::AlphaMode::blend;
         for (auto& v : front.vertices) v.position += Vec3(-0.15f, 0.0f, -0.2f);
         // The blended part first: it must still be drawn after the opaque one.
         return Scenery{model_of({front, back})};
       }},
      {"double_sided",
       [] {
         auto one = card(0.35f, true);
         one.material = plain({0.9f, 0.7f, 0.2f}, 0, 0.6f);
         for (auto& v : one.vertices) v.position.x -= 0.4f;
         // Its back faces the camera: drawn only because it is double-sided.
         auto two = one;
         // Swapping two corners in each triangle reverses the winding while positions and normals
         // stay as they were.
         std::swap(two.indices[1], two.indices[2]);
         std::swap(two.indices[4], two.indices[5]);
         // From -0.4 to 0.4, so the two cards stand side by side; the third is raised above this
         // one.
         for (auto& v : two.vertices) v.position.x += 0.8f;
         two.material.double_sided = true;
         auto hidden = two;
         for (auto& v : hidden.vertices) v.position.y += 0.8f;
         hidden.material.double_sided = false;
         // Red, unlike the other two, so its presence would stand out.
         hidden.material.base_color = engine::Color{1, 0, 0, 1};
         return Scenery{model_of({one, two, hidden})};
       }},
      {"texture_transform",
       [] {
         auto p = card(0.45f, true);
         p.material = plain({1, 1, 1}, 0, 0.8f);
         p.material.double_sided = true;
         p.material.base_color_texture.texture =
             checker(4, {0.1f, 0.3f, 0.8f, 1}, {0.95f, 0.95f, 0.9f, 1});
         // An uneven scale and a rotation do not commute, so applying them in another order gives
         // another picture.
         p.material.base_color_texture.transform.scale = Vec2(2.0f, 1.0f);
         p.material.base_color_texture.transform.rotation = 0.4f;
         p.material.base_color_texture.transform.offset = Vec2(0.1f, 0.0f);
         return Scenery{model_of({p})};
       }},
      {"second_uv_set",
       [] {
         auto p = sphere(0.5f);
         p.material = plain({1, 1, 1}, 0, 0.6f);
         p.material.base_color_texture.texture =
             checker(8, {0.2f, 0.6f, 0.2f, 1}, {0.9f, 0.9f, 0.85f, 1});
         // The checker goes round once with this set, 8 cells in all; with the first set it would
         // show 16 narrower ones.
         p.material.base_color_texture.transform.tex_coord = 1;
         return Scenery{model_of({p})};
       }},
      {"sculpture_with_shadow",
       [] {
         auto file = loader::read_model(fs::path(PLINTH_CONTENT_DIR) / "assets/models/Thinker.glb",
                                        "assets/models/Thinker.glb");
         // An ASSERT cannot be used in a function that returns a value, so a failed load is
         // recorded here and the scene goes on with a null subject, which build() accepts.
         EXPECT_TRUE(file) << (file ? "" : file.error().message);
         // In order: place, no ground card, shadow catcher on, and an eye further back and higher
         // than the default.
         Scenery s{file ? (*file)->asset : nullptr, Vec3(0, 0, 0.4f), false, true,
                   Vec3(0, 1.3f, -3.4f)};
         return s;
       }},
  };
  return all;
}

// The scene of one feature: the subject over a grey ground (or a shadow catcher), a sun from the
// upper left behind the camera, the sky all round.
void build(engine::Scene& s, const Scenery& setup) {
  engine::SceneObject& camera = s.create_object("Camera");
  camera.transform().set_local_position(setup.eye);
  // Tips the view down: from a height of 1 and 2.2 away, 14 degrees brings its middle to about
  // 0.45 at z = 0, close to the centre of a default sphere.
  camera.transform().set_local_rotation(glm::angleAxis(glm::radians(14.0f), Vec3(1, 0, 0)));
  camera.add<engine::Camera>().set_vertical_field_of_view(40.0f);
  engine::SceneObject& sun = s.create_object("Sun");
  // The right-hand factor acts first: a pitch of 50 degrees about x, then a turn about the upright
  // axis, which leaves the pitch unchanged.
  sun.transform().set_local_rotation(glm::angleAxis(glm::radians(-35.0f), Vec3(0, 1, 0)) *
                                     glm::angleAxis(glm::radians(50.0f), Vec3(1, 0, 0)));
  auto& light = sun.add<engine::Light>();
  light.set_color(engine::Color{1.0f, 0.97f, 0.9f, 1});
  light.set_environment(sky());
  light.set_shadow_catcher(setup.catcher);
  if (setup.ground) {
    auto g = card(1.6f, false);
    g.material = plain({0.5f, 0.5f, 0.5f}, 0, 0.9f);
    // Drawn from both sides, so the card's winding does not matter.
    g.material.double_sided = true;
    engine::SceneObject& ground = s.create_object("Ground");
    ground.add<engine::Model>().set_asset(model_of({g}));
  }
  engine::SceneObject& subject = s.create_object("Subject");
  subject.transform().set_local_position(setup.at);
  // Without an asset the object stays empty and the rest of the scene is still drawn.
  if (setup.subject) subject.add<engine::Model>().set_asset(setup.subject);
}

fs::path reference_of(const std::string& name) {
  return fs::path(PLINTH_REFERENCE_DIR) / "materials" / (name + ".png");
}

// `change` runs after build() on the finished scene, so it can override anything set there.
// Without a painter the result is an empty picture, which is why the tests assert the painter
// before they call this.
render::Picture draw(const Scenery& setup, const std::function<void(engine::Scene&)>& change = {}) {
  test::TestWorld w;
  w.world.set_screen_size(Vec2(side, side));
  w.start_with([&](engine::Scene& s) {
    build(s, setup);
    if (change) change(s);
  });
  test::Painter* painter = test::Painter::shared();
  if (!painter) return {};
  return painter->draw(w.world);
}

// `name` picks the stored picture and `label` names the files written on a difference. They are
// separate so that a test that spoils a scene does not overwrite the output of the plain one; as
// such a test expects a difference, it writes its files even when it passes.
test::Comparison against(const std::string& name, const render::Picture& actual,
                         const std::string& label) {
  const render::Picture expected = test::read_png(reference_of(name).string());
  const test::Comparison c = test::compare(expected, actual);
  if (!c.within({})) {
    const fs::path out = fs::path(PLINTH_DIFFERENCE_DIR) / "materials";
    fs::create_directories(out);
    render::write_png(actual, (out / (label + ".actual.png")).string());
    render::write_png(test::difference_image(expected, actual),
                      (out / (label + ".difference.png")).string());
  }
  return c;
}

class MaterialPicture : public testing::TestWithParam<Feature> {};

TEST_P(MaterialPicture, MatchesWithinTheRasterisersTolerance) {
  ASSERT_TRUE(test::Painter::shared());
  const Feature& f = GetParam();
  const render::Picture actual = draw(f.make());
  // Only the first character counts, so "0" or an empty value leaves the comparison on.
  if (const char* update = std::getenv("PLINTH_UPDATE_REFERENCES"); update && *update == '1') {
    fs::create_directories(reference_of(f.name).parent_path());
    ASSERT_TRUE(render::write_png(actual, reference_of(f.name).string()));
    // Ends the test here, reported as skipped, so a picture just written is not compared with
    // itself and counted as a pass.
    GTEST_SKIP() << "wrote " << reference_of(f.name);
  }
  ASSERT_TRUE(fs::exists(reference_of(f.name)))
      << reference_of(f.name) << " is missing; write it with PLINTH_UPDATE_REFERENCES=1";
  const test::Comparison c = against(f.name, actual, f.name);
  EXPECT_TRUE(c.within({})) << f.name << ": " << c.describe() << "; see " << PLINTH_DIFFERENCE_DIR
                            << "/materials/" << f.name << ".difference.png";
}

INSTANTIATE_TEST_SUITE_P(Features, MaterialPicture, testing::ValuesIn(features()),
                         [](const auto& c) { return std::string(c.param.name); });

// A misspelt name throws, which gtest reports as a failure of the calling test.
const Feature& feature(const std::string& name) {
  for (const Feature& f : features())
    if (f.name == name) return f;
  throw std::logic_error("no such feature");
}

TEST(MaterialPictureChange, AMissingNormalMapFailsItsComparison) {
  ASSERT_TRUE(test::Painter::shared());
  Scenery s = feature("normal_map").make();
  // Changes a copy and leaves the asset that make() returned as it was; the copy still shares that
  // asset's textures.
  auto flat = std::make_shared<engine::ModelAsset>(*s.subject);
  flat->meshes[0].primitives[0].material.normal_texture = {};
  s.subject = flat;
  const test::Comparison c = against("normal_map", draw(s), "changed_missing_normal_map");
  // Checked apart from the tolerance, so that a picture of the wrong size cannot pass for a
  // noticed change.
  EXPECT_TRUE(c.same_size);
  EXPECT_FALSE(c.within({})) << "the missing normal map went unseen: " << c.describe();
}

TEST(MaterialPictureChange, AMissingShadowFailsItsComparison) {
  ASSERT_TRUE(test::Painter::shared());
  Scenery s = feature("sculpture_with_shadow").make();
  // This entry has no ground card either, so nothing is left under the sculpture to receive its
  // shadow.
  s.catcher = false;
  const test::Comparison c = against("sculpture_with_shadow", draw(s), "changed_missing_shadow");
  EXPECT_TRUE(c.same_size);
  EXPECT_FALSE(c.within({})) << "the missing shadow went unseen: " << c.describe();
}

// A light that matches its backdrop lights a sculpture as the host's picture (a camera's)
// looks: brighter on a bright site, warmer on a warm one.
TEST(MatchedLight, FollowsTheHostsPictureBrightnessAndColour) {
  test::Painter* painter = test::Painter::shared();
  ASSERT_TRUE(painter);
  const auto centre_under = [&](std::array<std::uint8_t, 3> site) {
    std::vector<std::uint8_t> rgba;
    // Sixteen equal texels fill the 4 by 4 picture.
    for (int i = 0; i < 16; ++i) rgba.insert(rgba.end(), {site[0], site[1], site[2], 255});
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL's default minifying filter reads mipmaps; without them the texture is incomplete and
    // would not sample as the site's colour.
    glGenerateMipmap(GL_TEXTURE_2D);
    auto ball = sphere(0.5f);
    ball.material = plain({0.8f, 0.8f, 0.8f}, 0, 0.7f);
    test::TestWorld w;
    w.world.set_screen_size(Vec2(side, side));
    w.start_with([&](engine::Scene& s) {
      build(s, Scenery{model_of({ball})});
      // Looked up by the names that build() gives, so the two must change together.
      s.find("Camera")->add<engine::Backdrop>();
      s.find("Sun")->get<engine::Light>()->set_match_backdrop(true);
    });
    painter->renderer().set_host_backdrop(texture, 4, 4);
    const render::Picture p = painter->draw(w.world);
    // The renderer is shared between tests, so it has to let go of the texture before the name is
    // deleted; otherwise later draws would still use this site.
    painter->renderer().set_host_backdrop(0, 0, 0);
    glDeleteTextures(1, &texture);
    // At (76, 106), near the middle of the picture. The ball's radius is about 58 pixels there, so
    // the point is on the ball and not on the backdrop.
    return test::pixel(p, side / 2 - 20, side / 2 + 10);
  };
  const test::Rgba dusk = centre_under({40, 40, 45});
  const test::Rgba noon = centre_under({200, 200, 205});
  const test::Rgba sunset = centre_under({220, 120, 50});
  EXPECT_GT(noon.g, dusk.g + 20) << "a bright site lights the sculpture brighter";
  // Red less blue is 170 for the sunset site and -5 for noon; the ball has to show only 10 levels
  // of that gap.
  EXPECT_GT(sunset.r - sunset.b, noon.r - noon.b + 10) << "a warm site lights it warmer";
}

// Without a host's picture, the scene's own backdrop picture is the site; a light that does
// not match it ignores it.
TEST(MatchedLight, FollowsTheScenesOwnBackdropPictureAndOnlyWhenAsked) {
  test::Painter* painter = test::Painter::shared();
  ASSERT_TRUE(painter);
  const auto centre_over = [&](float grey, bool match) {
    auto ball = sphere(0.5f);
    ball.material = plain({0.8f, 0.8f, 0.8f}, 0, 0.7f);
    test::TestWorld w;
    w.world.set_screen_size(Vec2(side, side));
    w.start_with([&](engine::Scene& s) {
      build(s, Scenery{model_of({ball})});
      // No host picture is set in this test; it counts on the renderer holding none from an
      // earlier one.
      s.find("Camera")->add<engine::Backdrop>().set_texture(
          picture(8, 8, [grey](int, int) { return glm::vec4(grey, grey, grey, 1.0f); }));
      s.find("Sun")->get<engine::Light>()->set_match_backdrop(match);
    });
    return test::pixel(painter->draw(w.world), side / 2 - 20, side / 2 + 10);
  };
  EXPECT_GT(centre_over(0.85f, true).g, centre_over(0.15f, true).g + 20);
  // Exact equality: with matching off, a backdrop of 217 or of 38 may change what is seen around
  // the ball but not one level on it.
  EXPECT_EQ(centre_over(0.85f, false).g, centre_over(0.15f, false).g);
}

}  // namespace
