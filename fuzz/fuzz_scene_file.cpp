// Fuzzes the scene file loader with every component type registered. An input that loads is
// also run: it goes live, runs a few frames and is replaced, so the creation, first-frame,
// update and destruction hooks of the components it made meet the settings it gave them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/scene.hpp"
#include "engine/core/world.hpp"
#include "host/register_everything.hpp"
#include "host/world_setup.hpp"
#include "loader/scene_file.hpp"

namespace {

std::string_view current;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  host::register_everything();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  current = std::string_view(reinterpret_cast<const char*>(data), size);
  engine::World world;
  world.build_list().add("Fuzzed", [](engine::Scene& scene) {
    return loader::load_scene_text(current, "fuzzed.scene.json", scene).ok();
  });
  world.build_list().add("Empty", [](engine::Scene&) { return true; });
  if (world.start("Fuzzed")) {
    world.step_frames(3);
    world.load_scene("Empty");
    world.step();
  }
  return 0;
}
