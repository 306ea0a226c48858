#include "host/world_setup.hpp"

#include "engine/platform/desktop_url_opener.hpp"
#include "engine/ui/screen_fit.hpp"

namespace host {

engine::Errors check_content(const std::filesystem::path& folder, loader::BuildListFile& list,
                             engine::Errors* warnings) {
  auto read = loader::read_build_list(folder / "build_list.json");
  if (!read) return read.errors();
  list = std::move(*read);
  return loader::check_scene_files(list, warnings);
}

std::unique_ptr<engine::World> make_world(const Options& options, const loader::BuildListFile& list,
                                          std::function<void(const engine::Errors&)> refused) {
  auto world = std::make_unique<engine::World>(options.seed);
  world->clock().set_frame_step(1.0 / options.fps, world->log());
  world->set_screen_size({options.screen_width, options.screen_height});
  world->service<engine::ScreenFit>();
  if (options.open_urls) engine::use_desktop_url_opener(*world);
  loader::install_build_list(*world, list, std::move(refused));
  return world;
}

}  // namespace host
