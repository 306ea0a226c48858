/*
 * Connects a scenario's camera lines to the world's sight source and to the scene's AR camera and
 * backdrop. Without the localiser, a scenario with such a line is refused while it is prepared;
 * with it, the sight source is swapped and a callback set on the runner before the world starts.
 * For each photo the callback fits the loaded scene's camera and backdrop to it, then hands its
 * frame to the sight.
 */
#include "sim/command_line/camera_photos.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "engine/camera/camera.hpp"
#include "engine/core/scene.hpp"
#include "engine/visual/backdrop.hpp"
#include "xr/visual_sight.hpp"
#include "xr/world_sight.hpp"

#if PLINTH_VISUAL_LOCALISER
#include "sitemap/sight/camera_photo.hpp"
#include "sitemap/sight/map_localiser.hpp"
#endif

namespace sim {

namespace {

// The pointer leads into the scenario's own command list, so it is good only while that list lives
// unchanged; null means there is no camera line.
const Command* first_camera_line(const Scenario& scenario) {
  const auto at = std::find_if(scenario.commands.begin(), scenario.commands.end(),
                               [](const Command& c) { return c.kind == Command::Kind::camera; });
  return at == scenario.commands.end() ? nullptr : &*at;
}

}  // namespace

engine::Result<void> check_camera_lines(const Scenario& scenario) {
#if PLINTH_VISUAL_LOCALISER
  (void)scenario;
  return {};
#else
  const Command* c = first_camera_line(scenario);
  if (!c) return {};
  return engine::fail(engine::Error{
      scenario.file, "",
      "camera needs the visual localiser, which this build lacks (it was built without OpenCV): "
      "run this scenario with a build that has it",
      c->line});
#endif
}

void use_camera_photos(engine::World& world, Runner& runner, const PreparedScenario& p) {
#if PLINTH_VISUAL_LOCALISER
  if (!first_camera_line(p.scenario)) return;
  auto owned =
      std::make_unique<xr::VisualSight>(std::make_unique<sitemap::MapLocaliser>(p.options.content));
  // The service takes ownership below, so the callback keeps this plain pointer, which is good
  // only while the service holds the source.
  xr::VisualSight* sight = owned.get();
  world.service<xr::WorldSight>().use(std::move(owned));
  const std::filesystem::path beside = std::filesystem::path(p.scenario.file).parent_path();
  const std::filesystem::path content = p.options.content;
  // The folders are captured by value, so the callback can outlive `p`, but not the world.
  runner.on_camera([&world, sight, beside,
                    content](const std::string& photo) -> engine::Result<void> {
    if (photo.empty()) {
      sight->cover();
      return {};
    }
    std::filesystem::path path = beside / photo;
    if (!std::filesystem::is_regular_file(path)) path = content / photo;
    if (!std::filesystem::is_regular_file(path))
      return engine::fail(fmt::format("no photo {} beside the scenario or in the content", photo));
    auto read = sitemap::read_camera_photo(path.string());
    if (!read) return read.failure();
    engine::Scene* scene = world.scene();
    if (scene) {
      // What the phone's AR view does with its camera: the picture held to the screen, cropped
      // about its optical centre to the screen's shape, and the AR camera at its angle.
      const engine::Vec2 picture(static_cast<float>(read->frame.width),
                                 static_cast<float>(read->frame.height));
      // The half pixel turns a pixel index into a distance from the picture's edge: 319.5 in a
      // picture 640 wide becomes 320, its middle.
      const engine::Vec2 centre(static_cast<float>(read->frame.cx + 0.5),
                                static_cast<float>(read->frame.cy + 0.5));
      const engine::PictureCrop crop =
          engine::held_picture_crop(picture, centre, world.screen_size());
      if (auto* camera = engine::Camera::main(*scene)) {
        // Half the crop's height over fy is the tangent of half the angle: a crop 480 high with fy
        // 480 gives about 26.6 degrees, so a field of view of 53.1.
        const double half = std::atan2(crop.size.y / 2.0, read->frame.fy);
        camera->set_vertical_field_of_view(
            static_cast<float>(2.0 * half * 180.0 / 3.14159265358979323846));
      }
      if (auto* backdrop = scene->find_first<engine::Backdrop>()) {
        auto texture = std::make_shared<engine::Texture>();
        texture->source = photo;
        texture->width = read->frame.width;
        texture->height = read->frame.height;
        texture->rgba = std::move(read->rgba);
        backdrop->set_texture(std::move(texture));
        backdrop->hold_to_screen(centre);
      }
    }
    // Moved last, because the size, the centre and fy are read from the frame above; it is shown
    // even when no scene is loaded.
    sight->show(std::move(read->frame));
    return {};
  });
#else
  (void)world;
  (void)runner;
  (void)p;
#endif
}

}  // namespace sim
