// The recorder: what reaches the transcript is what a visitor sees when a frame is drawn.
#include "sim/output/recorder.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/ref.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/world.hpp"
#include "engine/playback/animation_player.hpp"
#include "engine/playback/audio_player.hpp"
#include "engine/ui/button.hpp"
#include "host/register_everything.hpp"
#include "host/world_setup.hpp"
#include "tests/support/test_world.hpp"

namespace {

// A component that does, in its own update, whatever the test asks of it.
class Actor : public engine::Component {
 public:
  // Empty except during Fixture::frame, which sets it for one step; an empty one makes the update
  // do nothing.
  std::function<void(Actor&)> act;
  static void describe(engine::TypeBuilder<Actor>&) {}

 protected:
  void on_update() override {
    if (act) act(*this);
  }
};

// Holds a running world with a recorder writing to `text`. Member order matters: the transcript
// writes into the stream declared above it, and the recorder, declared after the world and the
// transcript, is destroyed before both. The frame step of 1/60 s gives the stamps the tests
// expect: frame 1 is 0.017, frame 2 is 0.033.
struct Fixture {
  test::TestWorld w;
  std::ostringstream text;
  sim::Transcript transcript{text, sim::Format::text, false, 1.0 / 60.0};
  std::unique_ptr<sim::Recorder> recorder;
  engine::Ref<Actor> actor;  // a frame may load another scene and free it

  Fixture() {
    host::register_everything();
    engine::Registry::shared().add<Actor>("RecorderTestActor");
    w.start_with([&](engine::Scene& s) {
      actor = engine::Ref<Actor>(s.create_object("Stage").add<Actor>());
      engine::SceneObject& panel = s.create_object("Panel");
      s.create_object("Text").set_parent(&panel);
      s.create_object("Play").add<engine::Button>();
      s.create_template("Spark");
    });
    // Made only once the scene has started, so the tests' first frame lists changes and not the
    // objects set up above.
    recorder = std::make_unique<sim::Recorder>(w.world, transcript);
  }
  // Runs `act` inside exactly one world step and returns only the lines of that step, since the
  // text is emptied first.
  std::string frame(std::function<void(Actor&)> act) {
    text.str("");
    actor->act = std::move(act);
    w.step();
    // Clearing it keeps a later step from calling a lambda whose captured locals may be gone. The
    // reference is asked again after the step because the actor may no longer exist.
    if (Actor* a = actor.get()) a->act = nullptr;
    return text.str();
  }
};

TEST(Recorder, ReportsTheStateAtTheEndOfTheFrameNotEveryFlip) {
  Fixture f;
  engine::SceneObject& panel = f.w.object("Panel");
  engine::Button& play = f.w.get<engine::Button>("Play");
  // Two components that disagree within a frame: the visitor sees only the last word.
  EXPECT_EQ(f.frame([&](Actor&) {
    play.set_input_enabled(false);
    play.set_input_enabled(true);
    panel.set_active(false);
    panel.set_active(true);
  }),
            "");
  // The button goes off, on and off again, yet gives one line. It stands first because it changed
  // before the panel did, although its last change came after the panel's.
  const std::string changed = f.frame([&](Actor&) {
    play.set_input_enabled(false);
    panel.set_active(false);
    play.set_input_enabled(true);
    play.set_input_enabled(false);
  });
  // In the order the states first changed, stamped with the frame that showed them.
  EXPECT_EQ(changed,
            "    0.033       2  button    Play  input disabled\n"
            "    0.033       2  hidden    Panel\n");
}

TEST(Recorder, LeavesOutObjectsWhoseParentIsHiddenWhenTheFrameIsDrawn) {
  Fixture f;
  engine::SceneObject& panel = f.w.object("Panel");
  engine::SceneObject& text = f.w.object("Panel/Text");
  // The panel's own change is what the visitor sees; its text goes with it.
  EXPECT_EQ(f.frame([&](Actor&) {
    panel.set_active(false);
    text.set_active(false);
  }),
            "    0.017       1  hidden    Panel\n");
  // The text's own flag changes while its parent is still hidden, so nothing is reported. The
  // frame still counts, which is why the next one is frame 3 at 0.050.
  EXPECT_EQ(f.frame([&](Actor&) { text.set_active(true); }), "");
  EXPECT_EQ(f.frame([&](Actor&) { panel.set_active(true); }),
            "    0.050       3  shown     Panel\n");
}

TEST(Recorder, ReportsFreezesAndPausesButNotARepeatOfTheSameState) {
  Fixture f;
  engine::AudioPlayer* audio = nullptr;
  engine::AnimationPlayer* player = nullptr;
  // The first frame only builds the statue and its output is dropped. The two pointers stay usable
  // because no later frame removes the statue or loads another scene.
  f.frame([&](Actor& a) {
    engine::SceneObject& statue = a.scene().create_object("Statue");
    player = &statue.add<engine::AnimationPlayer>();
    engine::AnimationControllerBuilder b(a.world().log());
    b.clip("Rest", 1.0).state("Rest", "Rest", true);
    player->set_controller(b.build());
    audio = &statue.add<engine::AudioPlayer>();
    audio->set_clip(engine::SoundClip::make("Chime", 5.0, a.world().log()));
  });
  EXPECT_EQ(f.frame([&](Actor&) { audio->play(); }),
            "    0.033       2  sound     Statue  plays \"Chime\"\n");
  EXPECT_EQ(f.frame([&](Actor&) {
    player->set_speed(0.0f);
    player->set_speed(0.0f);
    audio->pause();
    audio->pause();
  }),
            "    0.050       3  animation Statue  frozen\n"
            "    0.050       3  sound     Statue  paused\n");
  // Going from speed 0 to 1 and then 2 is one change, from frozen to running. Playing after a
  // pause reads "goes on", where the first play read "plays".
  EXPECT_EQ(f.frame([&](Actor&) {
    player->set_speed(1.0f);
    player->set_speed(2.0f);
    audio->play();
  }),
            "    0.067       4  animation Statue  runs\n"
            "    0.067       4  sound     Statue  goes on\n");
}

TEST(Recorder, ReportsObjectsAddedByCloningAndRemovedOnPurpose) {
  Fixture f;
  const std::string text = f.frame([&](Actor& a) {
    engine::Scene& s = a.scene();
    s.clone(*s.find_template("Spark"), {0, 0, 0}, engine::identity_rotation());
    // The panel takes its child Text with it, and only the panel is listed.
    s.find("Panel")->destroy();
  });
  EXPECT_EQ(text,
            "    0.017       1  added     Spark\n"
            "    0.017       1  removed   Panel\n");
}

TEST(Recorder, ASceneLoadReportsTheSceneNotEveryObjectItTakesAway) {
  Fixture f;
  // Added after the fixture's own scene, which has index 0, hence build index 1 in the expected
  // line.
  f.w.add_scene("Next", [](engine::Scene& s) { s.create_object("Lone"); });
  const std::string text = f.frame([&](Actor& a) {
    // Hidden in the same frame as the load, so this would give a line of its own if the load did
    // not replace it.
    a.scene().find("Panel")->set_active(false);
    a.world().load_scene("Next");
  });
  EXPECT_EQ(text, "    0.017       1  scene     Next  loaded (build index 1)\n");
}

}  // namespace
