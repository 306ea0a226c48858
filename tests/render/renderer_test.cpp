// The renderer against real GL (Mesa's software rasteriser through EGL surfaceless): what each
// visual component puts on the screen, in which order, and what it leaves off.
#include "render/renderer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/camera/camera.hpp"
#include "engine/engine_types.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/progress_bar.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/visual/backdrop.hpp"
#include "engine/visual/image.hpp"
#include "engine/visual/mask.hpp"
#include "engine/visual/model.hpp"
#include "engine/visual/text.hpp"
#include "loader/format/engine_setting_parsers.hpp"
#include "loader/readers/font_file.hpp"
#include "tests/support/gl_fixture.hpp"
#include "tests/support/test_world.hpp"

namespace {

using engine::Vec2;
using engine::Vec3;

// Colours here are fractions of 1, while the pixels read back run to 255, so red reads as 255, 0,
// 0. Each colour fills one channel alone, which lets a test tell the two apart at a glance.
constexpr engine::Color red{1, 0, 0, 1};
constexpr engine::Color blue{0, 0, 1, 1};

// A UI object of its own rect (centre anchored, pivot centred) under `parent`.
engine::SceneObject& ui_object(engine::Scene& s, const char* name, Vec2 position, Vec2 size,
                               engine::SceneObject* parent = nullptr) {
  // Without a parent the object stands at the root and is centred on the screen. On the 200 by 100
  // screen a position of {-50, 0} puts its centre at pixel (50, 50), and {80, 30} puts it at (180,
  // 80), as y counts upwards from the bottom row.
  engine::SceneObject& o = s.create_object(name, parent);
  auto& r = o.add<engine::UiRect>();
  r.set_anchored_position(position);
  r.set_size(size);
  return o;
}

engine::Image& image(engine::SceneObject& o, engine::Color c) {
  auto& i = o.add<engine::Image>();
  i.set_color(c);
  return i;
}

// Calls `colour_at` once for each pixel, row by row with x running fastest, and packs the results
// as four bytes. Channels must lie within 0 to 255, since the casts would wrap other values. The
// patterns used below look the same upside down, so no test depends on which row is drawn at the
// bottom.
engine::TexturePtr texture(int w, int h, auto colour_at) {
  auto t = std::make_shared<engine::Texture>();
  t->width = w;
  t->height = h;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const test::Rgba c = colour_at(x, y);
      t->rgba.insert(t->rgba.end(),
                     {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                      static_cast<std::uint8_t>(c.b), static_cast<std::uint8_t>(c.a)});
    }
  }
  return t;
}

engine::FontPtr sans() {
  auto read = loader::read_font(loader::system_font_folder() / "DejaVuSans.ttf", "DejaVuSans");
  EXPECT_TRUE(read.ok());
  return read ? *read : engine::FontPtr{};
}

// The painter, and the renderer in it, are shared by the tests, while each test gets a new world.
// Whatever a test sets on the renderer itself must therefore be undone before it ends.
class RendererTest : public testing::Test {
 protected:
  void SetUp() override {
    engine::register_engine_types();
    painter = test::Painter::shared();
    // A fatal failure in SetUp keeps the test's body from running, so the bodies use `painter`
    // without a check.
    ASSERT_TRUE(painter);
    ASSERT_TRUE(painter->renderer().ok()) << painter->renderer().error();
    // The pixel positions in every test below are worked out for this size.
    w.world.set_screen_size({200, 100});
  }
  render::Picture draw() { return painter->draw(w.world); }

  test::Painter* painter = nullptr;
  test::TestWorld w;
};

// Alpha is not compared. The slack is inclusive and applies to each channel by itself, so a half
// value of 127.5 passes as 128 whichever way it is rounded.
bool is(const test::Rgba& p, int r, int g, int b, int slack = 3) {
  return std::abs(p.r - r) <= slack && std::abs(p.g - g) <= slack && std::abs(p.b - b) <= slack;
}

TEST_F(RendererTest, ImagesAreDrawnInHierarchyOrderAndHiddenSubtreesNotAtAll) {
  w.start_with([](engine::Scene& s) {
    image(ui_object(s, "Back", {0, 0}, {200, 100}), red);
    // Front covers x 30 to 70 and y 30 to 70. It is created after Back, so it must win at (50,
    // 50).
    engine::SceneObject& front = ui_object(s, "Front", {-50, 0}, {40, 40});
    image(front, blue);
    engine::SceneObject& hidden = ui_object(s, "Hidden", {50, 0}, {40, 40});
    // Only the parent is switched off. Child keeps its own active flag, so its absence at (150,
    // 50) comes from the parent alone.
    hidden.set_active(false);
    image(ui_object(s, "Child", {0, 0}, {20, 20}, &hidden), blue);
    engine::SceneObject& off = ui_object(s, "Off", {80, 30}, {20, 20});
    // Here the object stays active and just its image component is off, which is a different path
    // from the hidden parent above.
    image(off, blue).set_enabled(false);
  });
  const render::Picture p = draw();
  EXPECT_TRUE(is(test::pixel(p, 50, 50), 0, 0, 255)) << "the later sibling is drawn on top";
  EXPECT_TRUE(is(test::pixel(p, 150, 50), 255, 0, 0)) << "a hidden parent hides its children";
  EXPECT_TRUE(is(test::pixel(p, 180, 80), 255, 0, 0)) << "a disabled image draws nothing";
  EXPECT_TRUE(is(test::pixel(p, 5, 95), 255, 0, 0));
}

TEST_F(RendererTest, AButtonWhoseInputIsOffLooksDimmed) {
  w.start_with([](engine::Scene& s) {
    image(ui_object(s, "Back", {0, 0}, {200, 100}), engine::Color{1, 1, 1, 1});
    engine::SceneObject& on = ui_object(s, "On", {-50, 0}, {60, 60});
    on.add<engine::Button>();
    image(on, blue);
    engine::SceneObject& off = ui_object(s, "Off", {50, 0}, {60, 60});
    off.add<engine::Button>().set_input_enabled(false);
    image(off, blue);
    image(ui_object(s, "Icon", {0, 0}, {20, 20}, &off), red);
  });
  const render::Picture p = draw();
  EXPECT_TRUE(is(test::pixel(p, 50, 50), 0, 0, 255));
  // This point lies inside Off, which reaches y 80, but above Icon, which ends at y 60, so it
  // shows the button's own image.
  const test::Rgba dim = test::pixel(p, 150, 70);
  EXPECT_GT(dim.r, 60) << "half transparent over the white behind";
  // Blue over white keeps a blue channel of 255 at whatever transparency, so a value under 250
  // asks for the colour itself to be darkened too.
  EXPECT_LT(dim.b, 250);
  const test::Rgba icon = test::pixel(p, 150, 50);
  EXPECT_LT(icon.r, 230) << "what the button holds is dimmed with it";
}

TEST_F(RendererTest, AHeldButtonLooksDarkerWithAllItHoldsAndOpaque) {
  w.start_with([](engine::Scene& s) {
    image(ui_object(s, "Back", {0, 0}, {200, 100}), engine::Color{1, 1, 1, 1});
    for (const char* name : {"Released", "Held"}) {
      engine::SceneObject& o = ui_object(s, name, {name[0] == 'H' ? 50.0f : -50.0f, 0}, {60, 60});
      o.add<engine::Button>();
      image(o, engine::Color{0.2f, 0.6f, 1.0f, 1.0f});
      image(ui_object(s, "Icon", {0, 0}, {20, 20}, &o), engine::Color{1, 1, 1, 1});
    }
  });
  w.get<engine::Button>("Held").set_held(true);
  const render::Picture p = draw();
  const test::Rgba released = test::pixel(p, 50, 70);
  const test::Rgba held = test::pixel(p, 150, 70);
  EXPECT_TRUE(is(released, 51, 153, 255));
  EXPECT_LT(held.g, released.g - 25) << "darker";
  EXPECT_LT(held.b, released.b - 40);
  EXPECT_GT(held.b, held.g) << "the same hue";
  EXPECT_LT(held.r, released.r) << "opaque: the white behind does not show through";
  const test::Rgba icon = test::pixel(p, 150, 50);
  EXPECT_LT(icon.r, 220) << "what the button holds darkens with it";
  EXPECT_TRUE(is(test::pixel(p, 50, 50), 255, 255, 255)) << "the released one's icon is white";
}

TEST_F(RendererTest, AFilledImageShowsTheShareItsProgressBarHolds) {
  w.start_with([](engine::Scene& s) {
    engine::SceneObject& bar = ui_object(s, "Bar", {0, 0}, {200, 40});
    auto& progress = bar.add<engine::ProgressBar>();
    progress.set_value(0.25f);
    // The image keeps its full 200 pixel rect and takes its visible share from the bar. At 0.25
    // the fill ends at x 50, so 45 is red and 55 is not.
    image(ui_object(s, "Fill", {0, 0}, {200, 40}, &bar), red).set_fill_from(&progress);
  });
  render::Picture p = draw();
  EXPECT_TRUE(is(test::pixel(p, 45, 50), 255, 0, 0));
  EXPECT_FALSE(is(test::pixel(p, 55, 50), 255, 0, 0));
  // The value is changed between two draws with no step of the world, so the fill must follow the
  // bar at drawing time. At 0.75 the edge moves to x 150.
  w.get<engine::ProgressBar>("Bar").set_value(0.75f);
  p = draw();
  EXPECT_TRUE(is(test::pixel(p, 145, 50), 255, 0, 0));
  EXPECT_FALSE(is(test::pixel(p, 155, 50), 255, 0, 0));
}

TEST_F(RendererTest, ASlicedImageKeepsItsCornersAndStretchesItsMiddle) {
  // 8×8 pixels: a red border of 2 around a blue middle.
  const engine::TexturePtr frame = texture(8, 8, [](int x, int y) {
    const bool border = x < 2 || y < 2 || x > 5 || y > 5;
    return border ? test::Rgba{255, 0, 0, 255} : test::Rgba{0, 0, 255, 255};
  });
  w.start_with([&](engine::Scene& s) {
    auto& i = image(ui_object(s, "Frame", {0, 0}, {200, 100}), engine::Color::white());
    i.set_texture(frame);
    i.set_mode(engine::ImageMode{engine::ImageMode::sliced});
    // The slice equals the width of the red border, so the cuts fall exactly between red and blue.
    // The 4 by 4 blue middle is then what stretches over the centre of the rect.
    i.set_slice(2);
  });
  const render::Picture p = draw();
  EXPECT_TRUE(is(test::pixel(p, 0, 0), 255, 0, 0));
  EXPECT_TRUE(is(test::pixel(p, 100, 0), 255, 0, 0)) << "the bottom edge stays 2 pixels thick";
  EXPECT_TRUE(is(test::pixel(p, 100, 50), 0, 0, 255));
  EXPECT_TRUE(is(test::pixel(p, 199, 50), 255, 0, 0));
}

TEST_F(RendererTest, ABackdropCoversTheScreenBehindEverything) {
  // Left half green, right half yellow; the screen is twice as wide as tall and the picture
  // square, so the cover keeps its middle band: green on the left, yellow on the right.
  const engine::TexturePtr site = texture(16, 16, [](int x, int) {
    return x < 8 ? test::Rgba{0, 255, 0, 255} : test::Rgba{255, 255, 0, 255};
  });
  w.start_with([&](engine::Scene& s) {
    // To cover 200 by 100 the square picture is scaled to 200 by 200 and loses half its height.
    // Its colour change stays at x 100, under the badge, which spans 90 to 110.
    s.create_object("Camera").add<engine::Backdrop>().set_texture(site);
    image(ui_object(s, "Badge", {0, 0}, {20, 20}), blue);
  });
  const render::Picture p = draw();
  EXPECT_TRUE(is(test::pixel(p, 10, 50), 0, 255, 0));
  EXPECT_TRUE(is(test::pixel(p, 190, 50), 255, 255, 0));
  EXPECT_TRUE(is(test::pixel(p, 100, 50), 0, 0, 255));
}

// Seen through a perspective camera, the backdrop hangs about the camera: facing +z it is the
// flat cover, and turning or tilting the camera brings into the middle what lay to that side.
TEST_F(RendererTest, APerspectiveCamerasBackdropTurnsAndTiltsWithTheCamera) {
  // A gradient: red grows to the right, green upwards; the screen (2:1) fits the picture's width.
  const engine::TexturePtr site = texture(64, 64, [](int x, int y) {
    return test::Rgba{x * 4, (63 - y) * 4, 0, 255};
  });
  engine::SceneObject* camera = nullptr;
  w.start_with([&](engine::Scene& s) {
    camera = &s.create_object("Camera");
    camera->add<engine::Camera>();
    camera->add<engine::Backdrop>().set_texture(site);
  });
  const render::Picture ahead = draw();
  EXPECT_LT(test::pixel(ahead, 2, 50).r, 12) << "facing +z: the picture's left edge at the left";
  EXPECT_GT(test::pixel(ahead, 197, 50).r, 240);
  // Half the screen's width subtends tan(30 deg) * 2 on the plane one unit ahead.
  const float half_width = std::tan(glm::radians(30.0f)) * 2.0f;
  struct Case {
    const char* name;
    float heading, tilt;  // degrees: clockwise from above, upward
  };
  for (const Case c :
       {Case{"right", 20, 0}, Case{"left", -25, 0}, Case{"up", 0, 15}, Case{"down", 0, -10}}) {
    camera->transform().set_rotation(glm::angleAxis(glm::radians(c.heading), engine::world_up) *
                                     glm::angleAxis(glm::radians(-c.tilt), engine::world_right));
    const render::Picture turned = draw();
    // The middle now shows what was seen in that direction (the picture's rows and columns are
    // on the plane one unit ahead, in half widths).
    const int x = static_cast<int>(
        std::lround(100.0f + 100.0f * std::tan(glm::radians(c.heading)) / half_width));
    const int y =
        static_cast<int>(std::lround(50.0f + 100.0f * std::tan(glm::radians(c.tilt)) / half_width));
    const test::Rgba was = test::pixel(ahead, x, y);
    EXPECT_TRUE(is(test::pixel(turned, 100, 50), was.r, was.g, was.b, 8))
        << c.name << ": the middle should show what was at " << x << "," << y;
  }
  // All the way round the picture goes on, mirrored, with no seam: neighbouring headings show
  // neighbouring colours in the middle.
  int previous = -1;
  for (int heading = 0; heading <= 360; heading += 5) {
    camera->transform().set_rotation(
        glm::angleAxis(glm::radians(static_cast<float>(heading)), engine::world_up));
    const int red_now = test::pixel(draw(), 100, 50).r;
    if (previous >= 0) {
      EXPECT_LE(std::abs(red_now - previous), 70) << "at " << heading;
    }
    previous = red_now;
  }
}

// A camera's own picture is held to the screen whatever the camera's turn, cropped about its
// optical centre to the screen's shape: the centre lands in the middle of the screen.
TEST_F(RendererTest, AHeldBackdropKeepsItsOpticalCentreInTheMiddleOfTheScreen) {
  // 80x40 (the screen's shape), a gradient: red grows to the right, green downwards.
  const engine::TexturePtr photo = texture(80, 40, [](int x, int y) {
    return test::Rgba{x * 3, y * 6, 0, 255};
  });
  engine::SceneObject* camera = nullptr;
  engine::Backdrop* backdrop = nullptr;
  w.start_with([&](engine::Scene& s) {
    camera = &s.create_object("Camera");
    camera->add<engine::Camera>();
    backdrop = &camera->add<engine::Backdrop>();
    backdrop->set_texture(photo);
  });
  struct Case {
    const char* name;
    Vec2 centre;    // in the photo's pixels
    float heading;  // degrees: a held picture does not turn
  };
  for (const Case c : {Case{"middle", {40, 20}, 0}, Case{"right of it", {50, 20}, 0},
                       Case{"low and left", {30, 26}, 0}, Case{"turned", {50, 20}, 30}}) {
    backdrop->hold_to_screen(c.centre);
    camera->transform().set_rotation(glm::angleAxis(glm::radians(c.heading), engine::world_up));
    const render::Picture p = draw();
    // The screen's middle (row 50 from the top of 100) shows the photo's optical centre.
    const int x = static_cast<int>(c.centre.x), y = static_cast<int>(c.centre.y);
    EXPECT_TRUE(is(test::pixel(p, 100, 50), x * 3, y * 6, 0, 8))
        << c.name << ": " << test::pixel(p, 100, 50).r << "," << test::pixel(p, 100, 50).g;
  }
}

// A host's picture (a phone camera's frame) takes the place of the backdrop's own picture and
// colour, as long as it is set, and only in a scene that has a backdrop.
TEST_F(RendererTest, AHostPictureTakesThePlaceOfTheBackdropWhileSet) {
  // 4×2 pixels, as wide as the screen's proportions: magenta on the left, cyan on the right.
  const std::uint8_t rgba[] = {255, 0,   255, 255, 255, 0,   255, 255, 0,   255, 255,
                               255, 0,   255, 255, 255, 255, 0,   255, 255, 255, 0,
                               255, 255, 0,   255, 255, 255, 0,   255, 255, 255};
  // The texture is made with plain GL calls, as a host would make its own, so it belongs to this
  // test and not to the engine. The calls need a current GL context and so must come after SetUp.
  GLuint camera = 0;
  glGenTextures(1, &camera);
  glBindTexture(GL_TEXTURE_2D, camera);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  // GL's default minifying filter reads mipmaps, and under it a texture without its full chain is
  // incomplete and cannot be sampled properly.
  glGenerateMipmap(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, 0);
  const engine::TexturePtr site = texture(16, 16, [](int, int) {
    return test::Rgba{0, 255, 0, 255};
  });
  w.start_with([&](engine::Scene& s) {
    auto& backdrop = s.create_object("Camera").add<engine::Backdrop>();
    backdrop.set_texture(site);
    // The half grey tint tells the two sources apart: the scene's green of 255 comes out near 128,
    // while the host's magenta must keep its full 255.
    backdrop.set_color(engine::Color{0.5f, 0.5f, 0.5f, 1.0f});
    image(ui_object(s, "Badge", {0, 0}, {20, 20}), blue);
  });
  render::Renderer& renderer = painter->renderer();

  // The 4 by 2 size has the screen's own 2 to 1 shape, so nothing is cropped and each colour fills
  // one half.
  renderer.set_host_backdrop(camera, 4, 2);
  render::Picture p = draw();
  EXPECT_TRUE(renderer.drew_host_backdrop());
  EXPECT_TRUE(is(test::pixel(p, 10, 50), 255, 0, 255)) << "the host's picture, untinted";
  EXPECT_TRUE(is(test::pixel(p, 190, 50), 0, 255, 255));
  EXPECT_TRUE(is(test::pixel(p, 100, 50), 0, 0, 255)) << "the UI still on top";

  // A texture name of 0 withdraws the host's picture, even though a size is still passed.
  renderer.set_host_backdrop(0, 4, 2);
  p = draw();
  // The answer follows the latest draw, so it is asked anew after each one.
  EXPECT_FALSE(renderer.drew_host_backdrop());
  EXPECT_TRUE(is(test::pixel(p, 10, 50), 0, 128, 0)) << "the scene's own picture, tinted";

  renderer.set_host_backdrop(camera, 4, 2);
  // The host's picture is set again first, so the disabled backdrop is the one reason left for it
  // to stay away.
  w.world.scene()->find("Camera")->get<engine::Backdrop>()->set_enabled(false);
  p = draw();
  EXPECT_FALSE(renderer.drew_host_backdrop()) << "no backdrop, no camera picture";
  EXPECT_FALSE(is(test::pixel(p, 10, 50), 255, 0, 255));

  // The renderer outlives this test, so it must let go of the texture name before the texture is
  // deleted. Otherwise a later test with a backdrop could draw from a dead name.
  renderer.set_host_backdrop(0, 0, 0);
  glDeleteTextures(1, &camera);
}

engine::ModelAssetPtr cube_model() {
  auto model = std::make_shared<engine::ModelAsset>();
  engine::Mesh mesh;
  engine::MeshPrimitive p;
  for (int i = 0; i < 8; ++i)
    p.vertices.push_back(
        engine::Vertex{Vec3(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f),
                       Vec3(0, 0, -1),
                       {}});
  p.indices = {0, 1, 3, 0, 3, 2, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
               2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 3, 7, 1, 7, 5};
  p.material.base_color = engine::Color{0.9f, 0.9f, 0.9f, 1};
  mesh.primitives.push_back(p);
  model->meshes.push_back(mesh);
  model->nodes.push_back(
      engine::ModelNode{"Cube", -1, Vec3(0), engine::identity_rotation(), Vec3(1), 0});
  return model;
}

TEST_F(RendererTest, AModelIsSeenThroughTheMainCameraAndItsTintColoursIt) {
  w.start_with([](engine::Scene& s) {
    engine::SceneObject& camera = s.create_object("Camera");
    camera.add<engine::Camera>();
    engine::SceneObject& statue = s.create_object("Statue");
    // The camera stays at the origin and looks along +z, so the statue's near face is at a
    // distance of 2.5.
    statue.transform().set_local_position(Vec3(0, 0, 3));
    auto& model = statue.add<engine::Model>();
    // The colour is set before the asset, so it must also reach meshes that arrive later.
    model.set_color(engine::Color{1, 0.2f, 0.2f, 1});
    model.set_asset(cube_model());
    engine::SceneObject& aside = s.create_object("Aside");
    aside.transform().set_local_position(Vec3(0, 0, -3));  // behind the camera
    aside.add<engine::Model>().set_asset(cube_model());
  });
  // The asset's node has become a child object under its own name. Without it there would be
  // nothing to look at in the picture.
  ASSERT_TRUE(w.scene().find("Statue/Cube"));
  const render::Picture p = draw();
  const test::Rgba centre = test::pixel(p, 100, 50);
  EXPECT_GT(centre.r, 100);
  // Comparing green with red, not with a fixed number, leaves room for the lighting. The tint's
  // own ratio is 0.2, well under the half allowed.
  EXPECT_LT(centre.g, centre.r / 2) << "the model's colour tints its meshes";
  EXPECT_TRUE(is(test::pixel(p, 5, 5), 28, 31, 36, 2)) << "the clear colour around it";
}

// Dark pixels in a column range of the picture's middle band.
int ink(const render::Picture& p, int x0, int x1) {
  int n = 0;
  // Every row of the picture is scanned, from x0 up to but not including x1. Dark is judged by the
  // red channel alone, so the count suits dark text on white.
  for (int y = 0; y < p.height; ++y)
    for (int x = x0; x < x1; ++x) n += test::pixel(p, x, y).r < 128;
  return n;
}

TEST_F(RendererTest, ATextWrapsInItsRectAndShowsALackingCharacterAsABox) {
  const engine::FontPtr font = sans();
  w.start_with([&](engine::Scene& s) {
    // The white ground is needed for counting ink: the clear colour has a red of 28, so without it
    // each bare pixel would count as dark.
    image(ui_object(s, "Back", {0, 0}, {200, 100}), engine::Color::white());
    // Words spans x 5 to 95 and Lacking x 105 to 195. The ten pixels between them belong to
    // neither, so ink there would mean a line ran over.
    auto& t = ui_object(s, "Words", {-50, 0}, {90, 100}).add<engine::Text>();
    t.set_font(font);
    t.set_size(16);
    t.set_text("wrapping words stay inside");
    auto& box = ui_object(s, "Lacking", {50, 0}, {90, 100}).add<engine::Text>();
    box.set_font(font);
    box.set_size(16);
    box.set_text("\xe4\xb8\xad");  // a Chinese character, which DejaVu Sans lacks
  });
  const render::Picture p = draw();
  EXPECT_GT(ink(p, 5, 95), 100) << "the words are drawn";
  EXPECT_EQ(ink(p, 96, 105), 0) << "and wrapped before the rect's right edge";
  EXPECT_GT(ink(p, 105, 125), 10) << "the missing-glyph box is drawn, not nothing";
}

TEST_F(RendererTest, AMaskClipsWhatLiesUnderItToItsRect) {
  w.start_with([](engine::Scene& s) {
    image(ui_object(s, "Back", {0, 0}, {200, 100}), engine::Color::white());
    // The frame leaves x 50 to 150 and y 25 to 75 visible. Map is centred at x 130 and would cover
    // the whole screen if nothing clipped it.
    engine::SceneObject& frame = ui_object(s, "Frame", {0, 0}, {100, 50});
    frame.add<engine::Mask>();
    engine::SceneObject& map = ui_object(s, "Map", {30, 0}, {300, 300}, &frame);
    image(map, red);
    // The pin's centre falls at x 190, inside Map but outside the frame. It is a grandchild of the
    // mask, so clipping must reach beyond direct children.
    image(ui_object(s, "Pin", {60, 0}, {10, 10}, &map), blue);
  });
  const render::Picture p = draw();
  EXPECT_TRUE(is(test::pixel(p, 100, 50), 255, 0, 0));
  EXPECT_TRUE(is(test::pixel(p, 40, 50), 255, 255, 255)) << "outside the frame on the left";
  EXPECT_TRUE(is(test::pixel(p, 100, 80), 255, 255, 255)) << "and above it";
  EXPECT_TRUE(is(test::pixel(p, 190, 50), 255, 255, 255)) << "a pin beyond the frame is hidden";
}

}  // namespace
