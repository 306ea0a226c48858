// Fuzzes a glTF model as content shows it: the input is a model file (binary or text) in a
// content folder, named by a scene's Model and by the controller of an AnimationPlayer that
// plays up to three of the model's animations, each state in turn. The scene is loaded through
// the scene file loader, stepped, drawn on a small headless target when the machine has a GL
// context, and replaced by an empty scene.
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/scene.hpp"
#include "engine/core/world.hpp"
#include "engine/playback/animation_player.hpp"
#include "fuzz/fuzz_verdict.hpp"
#include "host/register_everything.hpp"
#include "loader/readers/model_file.hpp"
#include "loader/scene_file.hpp"
#include "render/headless/headless_context.hpp"
#include "render/offscreen_target.hpp"
#include "render/renderer.hpp"

namespace {

namespace fs = std::filesystem;

fs::path folder;
std::unique_ptr<render::HeadlessContext> context;
std::unique_ptr<render::OffscreenTarget> target;
std::unique_ptr<render::Renderer> renderer;
std::string scene_text;

std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (const char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The scene: a camera, a light and the model, with a player of `animations` when there are any
// (the first looping as the rest state).
std::string scene_of(const std::string& model, const std::vector<std::string>& animations) {
  std::string clips;
  std::string states;
  for (std::size_t i = 0; i < animations.size(); ++i) {
    const std::string n = std::to_string(i);
    clips += (i ? "," : "") + std::string(R"({"name":"C)") + n + R"(","animation":)" +
             quoted(animations[i]) + "}";
    states += (i ? "," : "") + std::string(R"({"name":"S)") + n + R"(","clip":"C)" + n + "\"" +
              (i == 0 ? R"(,"loop":true)" : "") + "}";
  }
  std::string text = "{";
  if (!animations.empty())
    text += R"("assets":{"controllers":{"M":{"model":)" + quoted(model) + R"(,"clips":[)" + clips +
            R"(],"states":[)" + states + R"(],"rest":["S0"]}}},)";
  text += R"("objects":[{"name":"Cam","position":[0,1,-5],"components":[{"type":"Camera",)"
          R"("settings":{"isMain":true}}]},{"name":"Sun","components":[{"type":"Light"}]},)"
          R"({"name":"Statue","components":[{"type":"Model","settings":{"model":)" +
          quoted(model) + "}}";
  if (!animations.empty()) text += R"(,{"type":"AnimationPlayer","settings":{"controller":"M"}})";
  return text + "]}]}";
}

void draw(const engine::World& world) {
  if (!target) return;
  target->bind();
  renderer->draw(world, target->width(), target->height());
}

}  // namespace

// Mesa's software driver now and then keeps an allocation of its own past a draw (not
// reproducible from the input that showed it); that is the driver's, not ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  host::register_everything();
  folder = fs::temp_directory_path() / ("plinth_fuzz_model_" + std::to_string(getpid()));
  fs::create_directories(folder / "assets");
  auto made = render::HeadlessContext::create();
  if (made) {
    context = std::move(*made);
    renderer = std::make_unique<render::Renderer>();
    target = std::make_unique<render::OffscreenTarget>(96, 160, 1);
    if (!target->ok()) target.reset();
  } else {
    std::fprintf(stderr, "fuzz_model: no GL context (%s); models are not drawn\n",
                 made.error().message.c_str());
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<unsigned char> bytes(data, data + size);
  // Two names in turn: the loader keeps a decoded model while its file's size and time stay.
  static int count = 0;
  const std::string model = "assets/m" + std::to_string(count++ % 2) + ".glb";
  std::ofstream(folder / model, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  // Each input its own time, so that the cache (by size and time) never takes it for an earlier
  // one of the same name and size, however coarse the file system's clock (node's is).
  std::error_code stamped;
  fs::last_write_time(folder / model, fs::file_time_type(std::chrono::seconds(1'000'000 + count)),
                      stamped);
  // The animations' names, so that the controller's clips are ones the loader accepts.
  std::vector<std::string> animations;
  if (auto made = loader::import_model(bytes, folder / "assets", model))
    for (const auto& a : (*made)->animations)
      if (animations.size() < 3) animations.push_back(a.name);
  scene_text = scene_of(model, animations);
  engine::World world;
  fuzz::refuse("the scene did not start");
  world.build_list().add("Fuzzed", [](engine::Scene& scene) {
    const auto loaded = loader::load_scene_text(scene_text, "fuzzed.scene.json", scene, folder);
    if (!loaded) fuzz::refuse(loaded.error().message);
    return loaded.ok();
  });
  world.build_list().add("Empty", [](engine::Scene&) { return true; });
  if (world.start("Fuzzed")) {
    fuzz::accept();
    engine::SceneObject* statue = world.scene()->find("Statue");
    auto* player = statue ? statue->get<engine::AnimationPlayer>() : nullptr;
    for (std::size_t s = 0; s <= animations.size(); ++s) {
      if (player && s > 0) player->play("S" + std::to_string(s - 1));
      world.step_frames(15);
      draw(world);
    }
    world.load_scene("Empty");
    world.step();
  }
  return 0;
}
