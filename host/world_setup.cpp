#include "host/world_setup.hpp"

#include <fmt/format.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/platform/desktop_url_opener.hpp"
#include "engine/ui/screen_fit.hpp"
#include "loader/scene_file.hpp"
#include "sound/sound_bank.hpp"
#include "sound/sound_decoders.hpp"

namespace host {

namespace {

// The checks of one scene file at load time: those a check of the whole list makes, so that
// a file left unchecked at the start is refused then for the same faults.
void install_checked_build_list(engine::World& world, const loader::BuildListFile& list,
                                std::function<void(const engine::Errors&)> refused) {
  auto names = std::make_shared<const std::vector<std::string>>(loader::scene_names(list));
  const std::filesystem::path folder = list.path.parent_path();
  // Sounds are left to the sound bank, which decodes them when they first play: decoding them
  // here as well would decode every sound of a scene twice at each load.
  for (const loader::BuildListFile::Entry& entry : list.scenes) {
    world.build_list().add(entry.name, [file = entry.file, folder, names,
                                        refused](engine::Scene& scene) {
      const auto loaded = loader::load_scene_file(file, scene, folder, {names.get(), nullptr, {}});
      if (loaded) return true;
      for (const engine::Error& e : loaded.errors()) scene.world().log().error(e.text());
      if (refused) refused(loaded.errors());
      return false;
    });
  }
}

}  // namespace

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
  return read_content(folder, list, ContentCheck::every_scene, warnings);
}

engine::Errors read_content(const std::filesystem::path& folder, loader::BuildListFile& list,
                            ContentCheck check, engine::Errors* warnings) {
  auto read = loader::read_build_list(folder / "build_list.json");
  if (!read) return read.errors();
  list = std::move(*read);
  switch (check) {
    case ContentCheck::build_list:
      return {};
    case ContentCheck::start_scene: {
      // Built to the side and thrown away; the assets it decoded stay in the readers' caches
      // for the real load.
      const std::vector<std::string> names = loader::scene_names(list);
      engine::World scratch;
      engine::Scene scene(scratch, list.scenes.front().name, 0);
      const auto loaded =
          loader::load_scene_file(list.scenes.front().file, scene, list.path.parent_path(),
                                  loader::LoadChecks{&names, warnings, sound_check(folder)});
      return loaded ? engine::Errors{} : loaded.errors();
    }
    case ContentCheck::every_scene:
      break;
  }
  return loader::check_scene_files(list, warnings, sound_check(folder));
}

std::unique_ptr<engine::World> make_world(const Options& options, const loader::BuildListFile& list,
                                          std::function<void(const engine::Errors&)> refused) {
  auto world = std::make_unique<engine::World>(options.seed);
  world->clock().set_frame_step(1.0 / options.fps, world->log());
  world->set_screen_size({options.screen_width, options.screen_height});
  world->service<engine::ScreenFit>();
  if (options.open_urls) engine::use_desktop_url_opener(*world);
  install_checked_build_list(*world, list, std::move(refused));
  return world;
}

}  // namespace host
