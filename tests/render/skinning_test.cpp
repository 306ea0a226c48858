// Skinned and morphing meshes on the screen: a bar whose top half follows its Tip joint and
// rises with its morph target, drawn by the vertex shader on Mesa's rasteriser; and the figure
// Blender made and exported, mid-dance, against its reference picture (drawn unskinned, it
// must not match).
//
// To accept a new picture of the figure after a deliberate change:
//   PLINTH_UPDATE_REFERENCES=1 build/dev/tests/render_tests --gtest_filter='Skinning*'
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <glm/gtc/quaternion.hpp>

#include "engine/camera/camera.hpp"
#include "engine/core/morph_weights.hpp"
#include "engine/engine_types.hpp"
#include "engine/playback/animation_player.hpp"
#include "engine/visual/light.hpp"
#include "engine/visual/model.hpp"
#include "loader/readers/model_file.hpp"
#include "render/mesh_deformer.hpp"
#include "tests/support/gl_fixture.hpp"
#include "tests/support/picture_compare.hpp"
#include "tests/support/test_world.hpp"

namespace {

// The box of pixels that differ from the clear colour, y counted from the bottom.
struct Ink {
  int left = 1 << 20, right = -1, bottom = 1 << 20, top = -1;
};

Ink ink_of(const render::Picture& p) {
  Ink out;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const test::Rgba c = test::pixel(p, x, y);
      if (std::abs(c.r - 28) + std::abs(c.g - 31) + std::abs(c.b - 36) < 12) continue;
      out.left = std::min(out.left, x);
      out.right = std::max(out.right, x);
      out.bottom = std::min(out.bottom, y);
      out.top = std::max(out.top, y);
    }
  return out;
}

class SkinningTest : public testing::Test {
 protected:
  void SetUp() override {
    engine::register_engine_types();
    painter = test::Painter::shared();
    ASSERT_TRUE(painter);
    ASSERT_TRUE(painter->renderer().ok()) << painter->renderer().error();
    w.world.set_screen_size({200, 200});
    auto file = loader::read_model(std::filesystem::path(PLINTH_LOADER_MODELS) / "skinned_bar.gltf",
                                   "skinned_bar.gltf");
    ASSERT_TRUE(file.ok()) << file.error().message;
    // The bar has no material, and glTF's default, a rough metal, is nearly black under the
    // plain surroundings, and culls its back, which the camera sees: a matte two-sided one
    // stands out from the clear colour.
    auto asset = std::make_shared<engine::ModelAsset>(*(*file)->asset);
    for (engine::Mesh& m : asset->meshes)
      for (engine::MeshPrimitive& p : m.primitives) {
        p.material.metallic = 0.0f;
        p.material.double_sided = true;
      }
    w.start_with([&](engine::Scene& s) {
      s.create_object("Camera").add<engine::Camera>();
      engine::SceneObject& statue = s.create_object("Statue");
      statue.transform().set_local_position(engine::Vec3(0, -0.5f, 2.5f));
      statue.add<engine::Model>().set_asset(asset);
    });
  }
  render::Picture draw() { return painter->draw(w.world); }
  engine::SceneObject& node(const char* path) { return *w.scene().find(path); }

  test::Painter* painter = nullptr;
  test::TestWorld w;
};

TEST_F(SkinningTest, TheBarBendsWithItsJointAndRisesWithItsMorphTarget) {
  ASSERT_TRUE(w.scene().find("Statue/Hips/Tip"));
  auto* weights = node("Statue/Figure").get<engine::MorphWeights>();
  ASSERT_TRUE(weights) << "the mesh's morph targets come with weights";
  EXPECT_EQ(weights->weights, (std::vector<float>{0.25f}));
  weights->weights = {0.0f};
  const Ink upright = ink_of(draw());
  ASSERT_GE(upright.top, 0) << "the bar is seen";
  EXPECT_LT(upright.right - upright.left, (upright.top - upright.bottom) / 2) << "tall and thin";

  // A quarter turn at the Tip lays the top half down: lower, and wider.
  node("Statue/Hips/Tip")
      .transform()
      .set_local_rotation(glm::angleAxis(glm::radians(90.0f), engine::Vec3(0, 0, 1)));
  const Ink bent = ink_of(draw());
  EXPECT_LT(bent.top, upright.top - 20) << "an unskinned bar would stand as tall";
  EXPECT_GT(bent.right - bent.left, upright.right - upright.left + 20);

  // Moving the Hips moves the whole bar: the mesh's own node does not place it.
  node("Statue/Hips/Tip").transform().set_local_rotation(engine::identity_rotation());
  node("Statue/Hips").transform().set_local_position(engine::Vec3(0.3f, 0, 0));
  const Ink moved = ink_of(draw());
  EXPECT_GT(moved.left, upright.left + 10);
  node("Statue/Hips").transform().set_local_position(engine::Vec3(0));

  // The morph target at full weight lifts the top by half the bar's height.
  weights->weights = {1.0f};
  const Ink grown = ink_of(draw());
  EXPECT_GT(grown.top, upright.top + (upright.top - upright.bottom) / 3);
  EXPECT_EQ(grown.bottom, upright.bottom);
}

// A clone of a skinned model bends by its own joints, and shows the mesh's morph weights.
TEST_F(SkinningTest, AClonedFigureBendsByItsOwnJoints) {
  node("Statue/Figure").get<engine::MorphWeights>()->weights = {0.0f};
  const Ink upright = ink_of(draw());
  engine::SceneObject* copy =
      w.scene().clone(node("Statue"), engine::Vec3(0, -0.5f, 2.5f), engine::identity_rotation());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->child_count(), node("Statue").child_count()) << "the nodes copied, not made anew";
  node("Statue").set_active(false);
  const engine::MeshPart* part = copy->find("Figure")->get<engine::MeshPart>();
  ASSERT_TRUE(part && part->skin());
  ASSERT_EQ(part->joints().size(), 2u);
  EXPECT_EQ(part->joints()[1].get(), copy->find("Hips/Tip")) << "the clone's own joint";
  copy->find("Hips/Tip")
      ->transform()
      .set_local_rotation(glm::angleAxis(glm::radians(90.0f), engine::Vec3(0, 0, 1)));
  const Ink bent = ink_of(draw());
  EXPECT_LT(bent.top, upright.top - 20);
}

// The sun's shadow pass bends the mesh too: the bar's shadow on the catcher below it lies down
// with the bar, where a rigid shadow would stay as it stood.
TEST_F(SkinningTest, TheShadowFollowsThePose) {
  node("Statue/Figure").get<engine::MorphWeights>()->weights = {0.0f};
  engine::SceneObject& camera = node("Camera");
  camera.transform().set_local_position(engine::Vec3(0, 1.2f, 0.6f));
  camera.transform().set_local_rotation(glm::angleAxis(glm::radians(35.0f), engine::Vec3(1, 0, 0)));
  engine::SceneObject& sun = w.scene().create_object("Sun");
  sun.transform().set_local_rotation(glm::angleAxis(glm::radians(-30.0f), engine::Vec3(0, 1, 0)) *
                                     glm::angleAxis(glm::radians(55.0f), engine::Vec3(1, 0, 0)));
  auto& light = sun.add<engine::Light>();
  light.set_shadow_catcher(true);
  // The shadow: what is darker than the clear colour.
  const auto shadow_of = [](const render::Picture& p) {
    Ink out;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const test::Rgba c = test::pixel(p, x, y);
        if (c.r + c.g + c.b > 28 + 31 + 36 - 24) continue;
        out.left = std::min(out.left, x);
        out.right = std::max(out.right, x);
        out.bottom = std::min(out.bottom, y);
        out.top = std::max(out.top, y);
      }
    return out;
  };
  const Ink upright = shadow_of(draw());
  ASSERT_GE(upright.top, 0) << "the bar casts a shadow";
  node("Statue/Hips/Tip")
      .transform()
      .set_local_rotation(glm::angleAxis(glm::radians(90.0f), engine::Vec3(0, 0, 1)));
  const Ink bent = shadow_of(draw());
  ASSERT_GE(bent.top, 0);
  EXPECT_GT(std::abs(bent.left - upright.left) + std::abs(bent.right - upright.right) +
                std::abs(bent.top - upright.top) + std::abs(bent.bottom - upright.bottom),
            20)
      << "the shadow stood still: left " << upright.left << "->" << bent.left << ", right "
      << upright.right << "->" << bent.right << ", bottom " << upright.bottom << "->" << bent.bottom
      << ", top " << upright.top << "->" << bent.top;
}

// A mesh of more morph targets than the shader blends at once draws the heaviest four, by the
// size of their weights, negative ones included; a target at rest takes no slot.
TEST(MorphSlots, HoldTheHeaviestFourTargets) {
  int targets[render::GpuAssets::morph_slots];
  float weights[render::GpuAssets::morph_slots];
  render::MeshDeformer::heaviest_targets({0.1f, -0.9f, 0.0f, 0.5f, 0.3f, 0.2f}, 6, targets,
                                         weights);
  EXPECT_EQ(std::vector<int>(targets, targets + 4), (std::vector<int>{1, 3, 4, 5}));
  EXPECT_EQ(std::vector<float>(weights, weights + 4),
            (std::vector<float>{-0.9f, 0.5f, 0.3f, 0.2f}));
  render::MeshDeformer::heaviest_targets({0.0f, 0.7f}, 2, targets, weights);
  EXPECT_EQ(std::vector<int>(targets, targets + 4), (std::vector<int>{1, -1, -1, -1}));
  // Weights past the mesh's targets count for nothing.
  render::MeshDeformer::heaviest_targets({0.5f, 0.7f, 0.9f}, 2, targets, weights);
  EXPECT_EQ(targets[0], 1);
  EXPECT_EQ(targets[2], -1);
}

TEST(SkinningPicture, BlendersFigureMidDanceMatchesItsReference) {
  engine::register_engine_types();
  test::Painter* painter = test::Painter::shared();
  ASSERT_TRUE(painter);
  const std::filesystem::path models = PLINTH_LOADER_MODELS;
  auto file = loader::read_model(models / "blender_figure.glb", "blender_figure.glb");
  ASSERT_TRUE(file.ok()) << file.error().message;
  const engine::AnimationClip* dance = (*file)->animation("Dance");
  ASSERT_TRUE(dance);
  test::TestWorld w;
  w.world.set_screen_size({240, 240});
  engine::AnimationPlayer* player = nullptr;
  w.start_with([&](engine::Scene& s) {
    engine::SceneObject& camera = s.create_object("Camera");
    camera.add<engine::Camera>();
    camera.transform().set_local_position(engine::Vec3(0, 0.6f, -2.2f));
    engine::SceneObject& figure = s.create_object("Figure");
    figure.add<engine::Model>().set_asset((*file)->asset);
    player = &figure.add<engine::AnimationPlayer>();
    engine::AnimationControllerBuilder b(w.world.log());
    b.clip("Dance", dance->length, {}, dance->tracks).state("Dance", "Dance");
    player->set_controller(b.build());
  });
  // Half a second in: the left arm up, the spine bent, the chest swelling.
  ASSERT_TRUE(player->play("Dance", engine::AnimationPlayer::holding_layer,
                           static_cast<float>(0.5 / dance->length)));
  player->apply_now();
  const render::Picture actual = painter->draw(w.world);
  const std::filesystem::path reference =
      std::filesystem::path(PLINTH_REFERENCE_DIR) / "blender_figure_dance.png";
  if (const char* update = std::getenv("PLINTH_UPDATE_REFERENCES"); update && *update == '1') {
    ASSERT_TRUE(render::write_png(actual, reference.string()));
    GTEST_SKIP() << "wrote " << reference;
  }
  const render::Picture expected = test::read_png(reference.string());
  const test::Comparison c = test::compare(expected, actual);
  if (!c.within({})) {
    const std::filesystem::path out = PLINTH_DIFFERENCE_DIR;
    std::filesystem::create_directories(out);
    render::write_png(actual, (out / "blender_figure_dance.actual.png").string());
    render::write_png(test::difference_image(expected, actual),
                      (out / "blender_figure_dance.difference.png").string());
  }
  EXPECT_TRUE(c.within({})) << c.describe() << "; see " << PLINTH_DIFFERENCE_DIR
                            << "/blender_figure_dance.difference.png";

  // The same pose with the body drawn as its mesh stands, unbent: a different picture.
  engine::MeshPart* body = w.scene().find("Figure/Skeleton/Body")->get<engine::MeshPart>();
  ASSERT_TRUE(body);
  body->set_mesh(body->asset(), body->mesh_index(), -1);
  EXPECT_FALSE(test::compare(expected, painter->draw(w.world)).within({}))
      << "an unskinned figure must not pass for the dancing one";
}

}  // namespace
