#include "host/world_setup.hpp"

#include <fmt/format.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/desktop_url_opener.hpp"
#include "engine/ui/screen_fit.hpp"
#include "sound/sound_bank.hpp"
#include "sound/sound_decoders.hpp"

namespace host {

std::function<engine::Result<void>(std::string_view, double)> sound_check(
    const std::filesystem::path& folder) {
  // Each sound is decoded once however many scenes name it, for the longest length named.
  return [sounds = folder / "assets" / "sounds",
          heard = std::make_shared<std::map<std::string, double, std::less<>>>()](
             std::string_view name, double length) -> engine::Result<void> {
    if (auto it = heard->find(name); it != heard->end() && it->second >= length) return {};
    const auto file = sound::SoundBank::file_of(sounds, name);
    if (!file) return file.failure();
    if (*file) {
      const std::string shown = "assets/sounds/" + (*file)->filename().string();
      const auto decoded = sound::SoundBank::decode(**file, sound::allowed_seconds(length));
      if (!decoded) return engine::fail(fmt::format("{}: {}", shown, decoded.error().message));
    }
    (*heard)[std::string(name)] = length;
    return {};
  };
}

engine::Errors check_content(const std::filesystem::path& folder, loader::BuildListFile& list,
                             engine::Errors* warnings) {
  auto read = loader::read_build_list(folder / "build_list.json");
  if (!read) return read.errors();
  list = std::move(*read);
  return loader::check_scene_files(list, warnings, sound_check(folder));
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
