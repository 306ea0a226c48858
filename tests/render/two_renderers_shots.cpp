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

namespace {

namespace fs = std::filesystem;
using engine::Vec3;

// glTF's axes into the engine's: x mirrored.
Vec3 engine_axes(const nlohmann::json& v) {
  return {-v.at(0).get<float>(), v.at(1).get<float>(), v.at(2).get<float>()};
}

// A rotation that turns the engine's forward (+z) along `direction`, keeping up up.
engine::Quat looking_along(Vec3 direction) {
  return glm::quatLookAtLH(glm::normalize(direction), engine::world_up);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    fmt::print(stderr, "usage: two_renderers_shots SCENES.json CONTENT_DIR OUT_DIR\n");
    return 2;
  }
  const fs::path content = argv[2];
  const fs::path out = argv[3];
  std::ifstream in(argv[1]);
  const nlohmann::json table = nlohmann::json::parse(in);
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
    const std::string file = m.at("file").get<std::string>();
    auto model = loader::read_model(content / file, file);
    if (!model) {
      fmt::print(stderr, "two_renderers_shots: {}: {}\n", file, model.error().message);
      return 1;
    }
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
    render::OffscreenTarget target(width, height);
    target.bind();
    renderer.draw(world, width, height);
    const fs::path shot = out / fmt::format("plinth_{}.png", name);
    if (!render::write_png(target.read(), shot.string())) {
      fmt::print(stderr, "two_renderers_shots: could not write {}\n", shot.string());
      return 1;
    }
    fmt::print("{}\n", shot.string());
  }
  return 0;
}
