#include "sim/session.hpp"

#include "app/app_types.hpp"
#include "content/engine_setting_parsers.hpp"
#include "engine/engine_types.hpp"
#include "engine/platform/desktop_url_opener.hpp"
#include "engine/ui/screen_fit.hpp"
#include "xr/xr_types.hpp"

namespace sim {

void register_everything() {
  engine::register_engine_types();
  xr::register_xr_types();
  app::register_app_types();
  content::register_engine_setting_parsers();
}

content::LoadErrors check_content(const std::filesystem::path& folder, content::BuildListFile& list,
                                  content::LoadErrors* warnings) {
  content::LoadErrors errors = content::read_build_list(folder / "build_list.json", list);
  if (!errors.empty()) return errors;
  return content::check_scene_files(list, warnings);
}

std::unique_ptr<engine::World> make_world(const Options& options,
                                          const content::BuildListFile& list,
                                          std::function<void(const content::LoadErrors&)> refused) {
  auto world = std::make_unique<engine::World>(options.seed);
  world->clock().set_frame_step(1.0 / options.fps, world->log());
  world->set_screen_size({options.screen_width, options.screen_height});
  world->service<engine::ScreenFit>();
  if (options.open_urls) engine::use_desktop_url_opener(*world);
  content::install_build_list(*world, list, std::move(refused));
  return world;
}

}  // namespace sim
