// What tools show of the settings authors write most: bindings, controllers, sound clips and
// look-at sources read as their values, never as a placeholder.
#include <gtest/gtest.h>

#include <string>

#include "engine/camera/camera_types.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/world.hpp"
#include "engine/playback/playback_types.hpp"
#include "engine/ui/ui_types.hpp"
#include "loader/format/engine_setting_parsers.hpp"
#include "loader/scene_file.hpp"

namespace {

// One scene serves all the cases. Statue, Viewer and Canvas have authored settings, while Bare has
// the same two players as Statue with nothing set, to show how an empty setting reads. The clip
// lengths mix whole and fractional numbers, so the expected texts also fix how numbers are
// written: 1 and not 1.0.
constexpr const char* scene_text = R"({
  "assets": {
    "controllers": { "Dancer": {
      "clips": [ { "name": "Rest", "length": 1 }, { "name": "Spin", "length": 4.5 } ],
      "states": [ { "name": "Rest", "clip": "Rest", "loop": true },
                  { "name": "Spin", "clip": "Spin" } ],
      "rest": [ "Rest" ] } },
    "sounds": { "Chime": { "length": 3.5 } } },
  "objects": [
    { "name": "Statue", "components": [
        { "type": "AudioPlayer", "settings": { "clip": "Chime" } },
        { "type": "AnimationPlayer", "settings": { "controller": "Dancer" } } ],
      "children": [ { "name": "Focus" } ] },
    { "name": "Bare", "components": [ { "type": "AudioPlayer" }, { "type": "AnimationPlayer" } ] },
    { "name": "Viewer", "components": [ { "type": "LookAtConstraint", "settings": {
        "sources": [ { "source": "Statue/Focus", "weight": 1 },
                     { "source": "Statue", "weight": 0.5 } ] } } ] },
    { "name": "Canvas", "components": [ { "type": "Button", "settings": { "onPress": [
        { "call": "Statue#AnimationPlayer", "operation": "Play", "argument": "Spin" },
        { "call": "Statue#AudioPlayer", "operation": "Play" },
        { "setActive": "Statue/Focus", "active": false } ] } } ] }
  ] })";

struct Shown {
  const char* component;  // path#Type
  const char* setting;
  const char* text;
};

class SettingText : public ::testing::TestWithParam<Shown> {};

TEST_P(SettingText, ReadsAsItsValue) {
  // Types and parsers are registered before the load, because the scene names components such as
  // Button and a file with an unknown component type is refused. This runs again for each case, so
  // registering twice must be harmless.
  engine::register_playback_types();
  engine::register_camera_types();
  engine::register_ui_types();
  loader::register_engine_setting_parsers();
  engine::World world;
  engine::Scene scene(world, "Test", 0);
  const auto loaded = loader::load_scene_text(scene_text, "test.scene.json", scene);
  ASSERT_TRUE(loaded) << loaded.error().text();

  const std::string ref = GetParam().component;
  // Splits the reference at #: in "Bare#AudioPlayer" it is at index 4, so the object is "Bare" and
  // the type is what starts at index 5. Each case must contain a #.
  const std::size_t hash = ref.find('#');
  engine::SceneObject* object = scene.find(ref.substr(0, hash));
  ASSERT_NE(object, nullptr);
  const engine::TypeInfo* info = engine::Registry::shared().find(ref.substr(hash + 1));
  ASSERT_NE(info, nullptr);
  const engine::Component* component = nullptr;
  // The type is known only by its name at run time, so the component is found by asking the type
  // information about each one. The last match would win, but no object here has two of a type.
  for (std::size_t i = 0; i < object->component_count(); ++i)
    if (info->is_instance(object->component(i))) component = &object->component(i);
  ASSERT_NE(component, nullptr);
  const engine::SettingInfo* setting = info->setting(GetParam().setting);
  ASSERT_NE(setting, nullptr);
  EXPECT_EQ(setting->describe(*component), GetParam().text);
}

// In a binding a text argument is shown in quotes, a call without one has empty brackets, and
// setActive reads as an assignment.
INSTANTIATE_TEST_SUITE_P(
    Authored, SettingText,
    ::testing::Values(Shown{"Statue#AnimationPlayer", "controller", "[Rest 1 s, Spin 4.5 s]"},
                      Shown{"Bare#AnimationPlayer", "controller", "none"},
                      Shown{"Statue#AudioPlayer", "clip", "Chime 3.5 s"},
                      Shown{"Bare#AudioPlayer", "clip", "none"},
                      Shown{"Viewer#LookAtConstraint", "sources",
                            "[Statue/Focus weight 1, Statue weight 0.5]"},
                      Shown{"Canvas#Button", "onPress",
                            "[Statue#AnimationPlayer.Play(\"Spin\"), Statue#AudioPlayer.Play(), "
                            "Statue/Focus.active = false]"}),
    [](const auto& c) {
      std::string name = std::string(c.param.component) + "_" + c.param.setting;
      // Test names allow only letters, digits and underscores, so "Bare#AudioPlayer" with "clip"
      // becomes Bare_AudioPlayer_clip.
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

}  // namespace
