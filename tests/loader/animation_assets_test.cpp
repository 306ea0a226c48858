// Animation controllers and sound clips authored in a scene file's assets section.
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/world.hpp"
#include "engine/playback/animation_player.hpp"
#include "engine/playback/audio_player.hpp"
#include "engine/playback/playback_types.hpp"
#include "loader/format/engine_setting_parsers.hpp"
#include "loader/scene_file.hpp"

namespace {

// A scene loaded from text, with what the loader reported. The log and the scene are built from
// the world, so the world is declared first and, as members go in reverse order, destroyed last.
struct Loaded {
  engine::World world;
  engine::MemoryLog log{world.log()};
  engine::Scene scene{world, "Test", 0};
  engine::Errors errors;

  // Puts the assets into a scene with one object, "Statue", whose players name "Chime" and
  // "Dancer". Extra settings are pasted right after the controller's value, so a non-empty text
  // must begin with a comma.
  explicit Loaded(const std::string& assets, const std::string& settings = "") {
    engine::register_playback_types();
    loader::register_engine_setting_parsers();
    const std::string text = R"({ "assets": )" + assets + R"(,
      "objects": [ { "name": "Statue", "components": [
        { "type": "AudioPlayer", "settings": { "clip": "Chime" } },
        { "type": "AnimationPlayer", "settings": { "controller": "Dancer" )" +
                             settings + R"( } } ] } ] })";
    // Errors are kept rather than asserted, as some tests expect a clean load and others a
    // refusal; a GoogleTest ASSERT could not be used in a constructor anyway.
    if (auto loaded = loader::load_scene_text(text, "test.scene.json", scene); !loaded)
      errors = loaded.errors();
  }
  // Neither lookup is checked for null, so call this and audio() after making sure that the load
  // gave no errors.
  engine::AnimationPlayer& player() {
    return *scene.find("Statue")->get<engine::AnimationPlayer>();
  }
  engine::AudioPlayer& audio() { return *scene.find("Statue")->get<engine::AudioPlayer>(); }
};

// Each part feeds a check in the test below: "Spin" is the one clip with keys, "Bow" sits on layer
// 1 to give a second layer, and the event's binding calls the audio player on the same object. The
// event time is normalized, so 0.5 is halfway through the clip.
constexpr const char* good_assets = R"({
  "controllers": { "Dancer": {
    "clips": [ { "name": "Rest", "length": 1 },
               { "name": "Spin", "length": 4, "keys": [ { "time": 0, "rotation": [0, 0, 0] },
                                                       { "time": 1, "rotation": [0, 360, 0] } ] },
               { "name": "Bow", "length": 2.5 } ],
    "states": [ { "name": "Rest", "clip": "Rest", "loop": true },
                { "name": "Spin", "clip": "Spin" },
                { "name": "Bow", "clip": "Bow", "layer": 1 } ],
    "rest": [ "Rest" ],
    "events": [ { "state": "Spin", "time": 0.5,
                  "bindings": [ { "call": "Statue#AudioPlayer", "operation": "Play" } ] } ] } },
  "sounds": { "Chime": { "length": 3.5 } } })";

TEST(AnimationAssets, BuildTheControllerAndTheSoundTheSettingsName) {
  Loaded l(good_assets);
  // The message after << is evaluated on failure alone, so front() is not reached when the list is
  // empty.
  ASSERT_TRUE(l.errors.empty()) << l.errors.front().text();
  const engine::ControllerPtr& c = l.player().controller();
  ASSERT_TRUE(c);
  // An ASSERT, since the lines after it index the clips and a shorter list must end the test
  // first.
  ASSERT_EQ(c->clips().size(), 3u);
  EXPECT_EQ(c->clips()[1].name, "Spin");
  EXPECT_DOUBLE_EQ(c->clips()[1].length, 4.0);
  EXPECT_TRUE(c->clips()[1].has_pose());
  // The asset gives no "layers" number, so the count follows from the highest layer a state uses:
  // 1, hence two layers.
  EXPECT_EQ(c->layer_count(), 2);
  // rest_state() gives an index into states(), not a state; the cast is for the vector's unsigned
  // index.
  EXPECT_EQ(c->states()[static_cast<std::size_t>(c->rest_state(0))].name, "Rest");
  EXPECT_TRUE(c->find_state("Rest")->loop);
  ASSERT_EQ(c->events().size(), 1u);
  EXPECT_EQ(c->events()[0].bindings.size(), 1u);
  ASSERT_TRUE(l.audio().clip());
  EXPECT_EQ(l.audio().clip()->name, "Chime");
  EXPECT_DOUBLE_EQ(l.audio().clip()->length, 3.5);
}

// Players naming one controller share it, as it never changes once built; one whose building
// logged a fault is built for each player, which each log it as before.
TEST(AnimationAssets, PlayersNamingOneControllerShareItUnlessItsBuildingLogged) {
  // The first round has a controller that builds without a log line, the second one that logs.
  // Each round makes its own world, log and scene, so no controller or log line carries over.
  for (bool faulty : {false, true}) {
    SCOPED_TRACE(faulty ? "faulty" : "sound");
    engine::World world;
    engine::MemoryLog log{world.log()};
    engine::Scene scene{world, "Test", 0};
    engine::register_playback_types();
    loader::register_engine_setting_parsers();
    // A state two layers up leaves layer 1 without one, which the builder logs.
    const std::string extra = faulty ? R"(, { "name": "Bow", "clip": "Rest", "layer": 2 })" : "";
    // Both objects name the same controller, so whether it was built once or twice shows in the
    // pointers they hold.
    const std::string text = R"({ "assets": { "controllers": { "Dancer": {
      "clips": [ { "name": "Rest", "length": 1 } ],
      "states": [ { "name": "Rest", "clip": "Rest", "loop": true })" +
                             extra + R"( ] } } },
      "objects": [
        { "name": "A", "components": [ { "type": "AnimationPlayer",
                                         "settings": { "controller": "Dancer" } } ] },
        { "name": "B", "components": [ { "type": "AnimationPlayer",
                                         "settings": { "controller": "Dancer" } } ] } ] })";
    const auto loaded = loader::load_scene_text(text, "test.scene.json", scene);
    // Holds in the faulty round too: a fault logged by the builder does not make the load fail.
    ASSERT_TRUE(loaded) << loaded.error().text();
    const engine::ControllerPtr& a = scene.find("A")->get<engine::AnimationPlayer>()->controller();
    const engine::ControllerPtr& b = scene.find("B")->get<engine::AnimationPlayer>()->controller();
    ASSERT_TRUE(a && b);
    // Compares the pointers, not the contents: equal means one shared controller, and the faulty
    // round must give two.
    EXPECT_EQ(a == b, !faulty);
    // The faulty controller is built once for each of the two players and logs one line each time,
    // so 2; the sound one logs none.
    EXPECT_EQ(log.lines().size(), faulty ? 2u : 0u);
  }
}

// Players naming one sound share its clip, which never changes once made; another sound is
// another clip.
TEST(AnimationAssets, PlayersNamingOneSoundShareItsClip) {
  engine::World world;
  engine::MemoryLog log{world.log()};
  engine::Scene scene{world, "Test", 0};
  engine::register_playback_types();
  loader::register_engine_setting_parsers();
  const std::string text = R"({ "assets": { "sounds": { "Chime": { "length": 1.5 },
                                               "Bell": { "length": 2 } } },
    "objects": [
      { "name": "A", "components": [ { "type": "AudioPlayer", "settings": { "clip": "Chime" } } ] },
      { "name": "B", "components": [ { "type": "AudioPlayer", "settings": { "clip": "Chime" } } ] },
      { "name": "C", "components": [ { "type": "AudioPlayer", "settings": { "clip": "Bell" } } ] }
    ] })";
  const auto loaded = loader::load_scene_text(text, "test.scene.json", scene);
  ASSERT_TRUE(loaded) << loaded.error().text();
  auto clip = [&](const char* name) {
    return scene.find(name)->get<engine::AudioPlayer>()->clip();
  };
  // Checked before use, because the name of C's clip is read through the pointer below.
  ASSERT_TRUE(clip("A") && clip("C"));
  EXPECT_EQ(clip("A"), clip("B"));
  // "Bell" must not be given the clip made for "Chime", which would happen if sharing ignored the
  // name.
  EXPECT_NE(clip("A"), clip("C"));
  EXPECT_EQ(clip("C")->name, "Bell");
  EXPECT_DOUBLE_EQ(clip("B")->length, 1.5);
  EXPECT_TRUE(log.lines().empty());
}

// One faulty assets section and the error it must give. Loaded supplies the scene around it, whose
// audio player names "Chime", so the cases about controllers define that sound as well.
struct BadAsset {
  const char* name;
  // Keep this on one line: a line break would move the objects down and change the "4:52" in the
  // expected errors.
  const char* assets;
  const char* error;  // the first error, whole
};

class AnimationAssetRefused : public ::testing::TestWithParam<BadAsset> {};

TEST_P(AnimationAssetRefused, WithThePlaceAndTheReason) {
  Loaded l(GetParam().assets);
  // Must end the test when the load succeeded, as front() on an empty list is undefined.
  ASSERT_FALSE(l.errors.empty());
  // Compares the whole text, with file, line, column and path. Later errors are not looked at, so
  // a case may cause more than one.
  EXPECT_EQ(l.errors.front().text(), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnimationAssetRefused,
    ::testing::Values(
        BadAsset{"NoSuchController", R"({ "sounds": { "Chime": { "length": 1 } } })",
                 "test.scene.json:4:52: objects[0].components[1].settings.controller: there is no "
                 "controller \"Dancer\" in assets.controllers"},
        BadAsset{
            "StateOfAnUnknownClip",
            R"({ "controllers": { "Dancer": { "clips": [], "states": [ { "name": "A", "clip": "B" } ] } }, "sounds": { "Chime": { "length": 1 } } })",
            "test.scene.json:4:52: objects[0].components[1].settings.controller: controller "
            "\"Dancer\": state 0: there is no clip \"B\""},
        BadAsset{
            "ClipNamedTwice",
            R"({ "controllers": { "Dancer": { "clips": [ { "name": "A", "length": 1 }, { "name": "A", "length": 2 } ], "states": [] } }, "sounds": { "Chime": { "length": 1 } } })",
            "test.scene.json:4:52: objects[0].components[1].settings.controller: controller "
            "\"Dancer\": clip 1: the name \"A\" is used twice"},
        BadAsset{
            "EventPastTheEnd",
            R"({ "controllers": { "Dancer": { "clips": [ { "name": "A", "length": 1 } ], "states": [ { "name": "A", "clip": "A" } ], "events": [ { "state": "A", "time": 1.5 } ] } }, "sounds": { "Chime": { "length": 1 } } })",
            "test.scene.json:1:159: assets.controllers.Dancer.events[0].time: expected a "
            "normalized time from 0 to 1, found the number 1.5"},
        BadAsset{
            "ZeroClipLength",
            R"({ "controllers": { "Dancer": { "clips": [ { "name": "Rest", "length": 0 } ], "states": [ { "name": "Rest", "clip": "Rest" } ] } }, "sounds": { "Chime": { "length": 3.5 } } })",
            "test.scene.json:1:73: assets.controllers.Dancer.clips[0].length: expected a length of "
            "0.001 seconds or more, found the number 0"},
        BadAsset{
            "UnknownKey",
            R"({ "controllers": { "Dancer": { "clips": [], "states": [], "speed": 2 } }, "sounds": { "Chime": { "length": 1 } } })",
            "test.scene.json:1:71: assets.controllers.Dancer.speed: unknown key"},
        BadAsset{
            "SoundWithoutLength",
            R"({ "controllers": { "Dancer": { "clips": [], "states": [] } }, "sounds": { "Chime": {} } })",
            "test.scene.json:1:87: assets.sounds.Chime: expected a sound: an object with a "
            "\"length\" (\"length\" is missing)"},
        // Numbers past an int are refused, never taken modulo 2^32 (4294967298 is not 2).
        BadAsset{
            "LayersPastAnInt",
            R"({ "controllers": { "Dancer": { "clips": [], "states": [], "layers": 4294967298 } }, "sounds": { "Chime": { "length": 1 } } })",
            "test.scene.json:1:71: assets.controllers.Dancer.layers: expected a number of layers "
            "from 1 to 32, found the number 4294967298"},
        BadAsset{
            "RestOfAnUnknownState",
            R"({ "controllers": { "Dancer": { "clips": [ { "name": "A", "length": 1 } ], "states": [ { "name": "A", "clip": "A" } ], "rest": [ "B" ] } }, "sounds": { "Chime": { "length": 1 } } })",
            "test.scene.json:4:52: objects[0].components[1].settings.controller: controller "
            "\"Dancer\": \"rest\": \"B\" is not a state of this controller"}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
