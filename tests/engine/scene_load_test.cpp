// The build list and scene replacement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/recording.hpp"
#include "tests/support/test_world.hpp"

namespace {

using test::Journal;
using test::Recording;

// Starts in "First" with its first frame already run and the journal cleared, so in a test's first
// step A records only its update. Hidden's component is never created, and no journal here should
// mention it. The recipes refer to `j` in this object and run again whenever their scene is
// loaded, so the fixture must stay where it is while the world lives.
struct TwoScenes {
  Journal j;  // outlives the world, whose teardown still records
  test::TestWorld w;
  int first = 0;
  int second = 0;

  TwoScenes() {
    first = w.add_scene("First", [&](engine::Scene& s) {
      s.create_object("A").add<Recording>(j, "A");
      auto& hidden = s.create_object("Hidden");
      hidden.set_active(false);
      hidden.add<Recording>(j, "Hidden");
    });
    second = w.add_scene("Second",
                         [&](engine::Scene& s) { s.create_object("B").add<Recording>(j, "B"); });
    EXPECT_TRUE(w.world.start(first));
    w.step();
    j.clear();
  }
};

TEST(SceneLoad, ReplacesTheSceneAtTheEndOfTheFrame) {
  TwoScenes t;
  ASSERT_TRUE(t.w.world.load_scene("Second"));
  EXPECT_EQ(t.w.scene().name(), "First");  // nothing changes until the end of the frame
  t.w.step();
  // The old scene's updates still ran this frame; then its components were destroyed
  // (those never created get no hook), then the new scene's creation hooks.
  EXPECT_EQ(t.j, (Journal{"A:update", "A:destroy", "B:create"}));
  EXPECT_EQ(t.w.scene().name(), "Second");
  EXPECT_EQ(t.w.scene().build_index(), t.second);
  t.j.clear();
  t.w.step();
  EXPECT_EQ(t.j, (Journal{"B:first", "B:update"}));
}

TEST(SceneLoad, ReplacementEndsReferencesAndSequencesOfTheOldScene) {
  TwoScenes t;
  engine::Ref<Recording> a(t.w.get<Recording>("A"));
  // The reference to an object that was never active ends as well, although none of its hooks ever
  // ran.
  engine::Ref<engine::SceneObject> hidden(t.w.object("Hidden"));
  t.w.world.load_scene(t.second);
  t.w.step();
  EXPECT_TRUE(a.empty());
  EXPECT_TRUE(hidden.empty());
  EXPECT_EQ(t.w.scene().find("A"), nullptr);
}

// The second request is dropped, not queued: the frame ends in "Second", and "First" is not loaded
// after it.
TEST(SceneLoad, FirstRequestOfTheFrameWins) {
  TwoScenes t;
  t.w.world.load_scene(t.second);
  t.w.world.load_scene(t.first);
  t.w.step();
  EXPECT_EQ(t.w.scene().name(), "Second");
}

// A host still fetching a scene's files holds its load: frames go on in the current scene and
// a later request is dropped; once the gate opens the held scene opens.
TEST(SceneLoad, AGateHoldsTheLoadUntilTheSceneIsReady) {
  TwoScenes t;
  bool ready = false;
  std::vector<std::string> asked;
  // Called once at each frame's end while a load is pending. Three steps give three questions, all
  // about "Second", because the later request for "First" is dropped before it could reach the
  // gate.
  t.w.world.set_scene_gate([&](const engine::BuildList::Entry& e) {
    asked.push_back(e.name);
    return ready;
  });
  ASSERT_TRUE(t.w.world.load_scene("Second"));
  t.w.step();
  t.w.step();
  EXPECT_EQ(t.w.scene().name(), "First");
  EXPECT_EQ(t.j, (Journal{"A:update", "A:update"}));
  t.w.world.load_scene("First");
  ready = true;
  t.w.step();
  EXPECT_EQ(t.w.scene().name(), "Second");
  EXPECT_EQ(asked, (std::vector<std::string>{"Second", "Second", "Second"}));
}

// Asking for the current scene is a real load: the old A is destroyed and a new one is created in
// the same frame. The new A's first-frame hook is missing from the journal because it waits for
// the next step.
TEST(SceneLoad, LoadingTheSameSceneAgainBuildsItAfresh) {
  TwoScenes t;
  engine::Ref<Recording> old(t.w.get<Recording>("A"));
  t.w.world.load_scene(t.first);
  t.w.step();
  EXPECT_TRUE(old.empty());
  EXPECT_EQ(t.j, (Journal{"A:update", "A:destroy", "A:create"}));
}

// `what` becomes part of the test's name, so it may hold only letters, digits and underscores.
// `message` is the full text of the expected error.
struct UnknownCase {
  const char* what;
  std::function<bool(engine::World&)> request;
  const char* message;
};

class SceneLoadUnknown : public ::testing::TestWithParam<UnknownCase> {};

TEST_P(SceneLoadUnknown, IsALoggedErrorAndTheCurrentSceneStays) {
  TwoScenes t;
  // The refusal comes from the request itself, before any frame runs; the step after it shows that
  // nothing was left pending.
  EXPECT_FALSE(GetParam().request(t.w.world));
  t.w.step();
  EXPECT_EQ(t.w.scene().name(), "First");
  EXPECT_TRUE(t.w.log.contains(engine::LogLevel::error, GetParam().message));
  EXPECT_EQ(t.j, (Journal{"A:update"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SceneLoadUnknown,
    ::testing::Values(
        UnknownCase{"index", [](engine::World& w) { return w.load_scene(7); },
                    "Cannot load scene 7: the build list has no scene with that index."},
        UnknownCase{"negative", [](engine::World& w) { return w.load_scene(-1); },
                    "Cannot load scene -1: the build list has no scene with that index."},
        UnknownCase{"name", [](engine::World& w) { return w.load_scene("Nowhere"); },
                    "Cannot load scene \"Nowhere\": the build list has no scene of that name."}),
    [](const auto& c) { return std::string(c.param.what); });

TEST(SceneLoad, RefusedRecipeLeavesTheCurrentSceneUntouched) {
  TwoScenes t;
  // A recipe that returns false refuses its scene. This one has already created an object by then,
  // so the test also covers throwing away a half-built scene.
  const int broken = t.w.world.build_list().add("Broken", [&](engine::Scene& s) {
    s.create_object("Partial").add<Recording>(t.j, "Partial");
    t.w.world.log().error("Broken: the file is not valid.");
    return false;
  });
  engine::Ref<Recording> a(t.w.get<Recording>("A"));
  // True, because the index exists; whether the recipe succeeds is known only once it runs at the
  // end of the frame.
  EXPECT_TRUE(t.w.world.load_scene(broken));
  t.w.step(2);
  EXPECT_EQ(t.w.scene().name(), "First");
  EXPECT_TRUE(a);
  EXPECT_EQ(t.j, (Journal{"A:update", "A:update"}));  // the partial scene never ran a hook
  EXPECT_TRUE(t.w.log.contains(engine::LogLevel::error,
                               "Scene \"Broken\" could not be loaded; the current scene stays."));
}

// The hook asks for "First" while the change to "Second" is already under way. That request is
// neither dropped in favor of the one being carried out nor served in the same pass: the first
// step ends in "Second", the next one in "First". The A built there is a new one without this
// hook, so the scenes do not go on alternating.
TEST(SceneLoad, LoadRequestedFromADestructionHookWaitsForTheNextFrame) {
  TwoScenes t;
  t.w.get<Recording>("A").when_destroyed = [&](Recording&) { t.w.world.load_scene(t.first); };
  t.w.world.load_scene(t.second);
  t.w.step();
  EXPECT_EQ(t.w.scene().name(), "Second");
  t.w.step();
  EXPECT_EQ(t.w.scene().name(), "First");
}

}  // namespace
