// The order and conditions of component hooks.
#include <gtest/gtest.h>

#include "tests/support/recording.hpp"
#include "tests/support/test_world.hpp"

namespace {

using test::Journal;
using test::Recording;

TEST(Hooks, SceneLoadRunsEveryFirstFrameHookBeforeAnyUpdate) {
  Journal j;  // outlives the world, whose teardown still records
  test::TestWorld w;
  w.start_with([&](engine::Scene& s) {
    auto& a = s.create_object("A");
    a.add<Recording>(j, "A1");
    s.create_object("B", &a).add<Recording>(j, "B");
    a.add<Recording>(j, "A2");
    s.create_object("C").add<Recording>(j, "C");
  });
  // Creation hooks ran at load, in scene order: each object's components, then its children.
  EXPECT_EQ(j, (Journal{"A1:create", "A2:create", "B:create", "C:create"}));
  j.clear();
  w.step();
  EXPECT_EQ(j, (Journal{"A1:first", "A2:first", "B:first", "C:first", "A1:update", "A2:update",
                        "B:update", "C:update"}));
  j.clear();
  w.step();
  EXPECT_EQ(j, (Journal{"A1:update", "A2:update", "B:update", "C:update"}));
}

TEST(Hooks, InactiveObjectComesToLifeOnFirstActivation) {
  Journal j;  // outlives the world, whose teardown still records
  test::TestWorld w;
  w.start_with([&](engine::Scene& s) {
    auto& parent = s.create_object("Parent");
    parent.set_active(false);
    s.create_object("Child", &parent).add<Recording>(j, "Child");
    s.create_object("Switch").add<Recording>(j, "Switch");
  });
  EXPECT_EQ(j, (Journal{"Switch:create"}));
  w.step(3);
  EXPECT_EQ(w.get<Recording>("Parent/Child").updates, 0);

  j.clear();
  w.object("Parent").set_active(true);
  EXPECT_EQ(j, (Journal{"Child:create"}));  // inside the activating call
  w.step();
  // The first-frame hook waits for the start of the next frame, then the update follows.
  EXPECT_EQ(j, (Journal{"Child:create", "Child:first", "Switch:update", "Child:update"}));

  // A second activation after a deactivation brings nothing to life again.
  j.clear();
  w.object("Parent").set_active(false);
  w.step();
  w.object("Parent").set_active(true);
  w.step();
  EXPECT_EQ(j, (Journal{"Switch:update", "Switch:update", "Child:update"}));
}

TEST(Hooks, ActivationDuringAFrameStartsTheComponentNextFrame) {
  Journal j;  // outlives the world, whose teardown still records
  test::TestWorld w;
  w.start_with([&](engine::Scene& s) {
    auto& late = s.create_object("Late");
    late.set_active(false);
    late.add<Recording>(j, "Late");
    auto& trigger = s.create_object("Trigger").add<Recording>(j, "Trigger");
    trigger.when_updated = [&](Recording& self) {
      if (self.updates == 1) w.object("Late").set_active(true);
    };
  });
  w.step();
  EXPECT_EQ(j, (Journal{"Trigger:create", "Trigger:first", "Trigger:update", "Late:create"}));
  j.clear();
  w.step();
  EXPECT_EQ(j, (Journal{"Late:first", "Trigger:update", "Late:update"}));
}

TEST(Hooks, DisabledComponentWaitsForItsFirstFrameUntilEnabled) {
  Journal j;  // outlives the world, whose teardown still records
  test::TestWorld w;
  w.start_with(
      [&](engine::Scene& s) { s.create_object("A").add<Recording>(j, "A").set_enabled(false); });
  w.step(2);
  EXPECT_EQ(j, (Journal{"A:create"}));
  w.get<Recording>("A").set_enabled(true);
  w.step();
  EXPECT_EQ(j, (Journal{"A:create", "A:first", "A:update"}));
}

TEST(Hooks, UpdatesSkipInactiveObjectsAndDisabledComponents) {
  Journal j;  // outlives the world, whose teardown still records
  test::TestWorld w;
  w.start_with([&](engine::Scene& s) {
    s.create_object("A").add<Recording>(j, "A");
    s.create_object("B").add<Recording>(j, "B");
  });
  w.step();
  w.object("A").set_active(false);
  w.get<Recording>("B").set_enabled(false);
  w.step(2);
  EXPECT_EQ(w.get<Recording>("A").updates, 1);
  EXPECT_EQ(w.get<Recording>("B").updates, 1);
}

TEST(Hooks, DestroyDuringUpdateStopsHooksAtOnceAndFreesAtEndOfFrame) {
  Journal j;  // outlives the world, whose teardown still records
  test::TestWorld w;
  w.start_with([&](engine::Scene& s) {
    auto& killer = s.create_object("Killer").add<Recording>(j, "Killer");
    s.create_object("Victim").add<Recording>(j, "Victim");
    killer.when_updated = [&](Recording&) {
      if (auto* victim = w.scene().find("Victim")) victim->destroy();
    };
  });
  engine::Ref<Recording> victim(w.get<Recording>("Victim"));
  j.clear();
  w.step();
  // Destroyed before its update came up: no update, destruction hook at the end of the frame.
  EXPECT_EQ(j, (Journal{"Killer:first", "Victim:first", "Killer:update", "Victim:destroy"}));
  EXPECT_TRUE(victim.empty());
  EXPECT_EQ(w.scene().find("Victim"), nullptr);
}

TEST(Hooks, ComponentDestroyingItselfInItsCreationHookGetsNoFurtherHookButItsDestruction) {
  Journal j;  // outlives the world, whose teardown still records
  test::TestWorld w;
  w.start_with([&](engine::Scene& s) {
    auto& obj = s.create_object("A");
    obj.add<Recording>(j, "A").when_created = [](Recording& self) { self.destroy(); };
    obj.add<Recording>(j, "B");
  });
  w.step(2);
  EXPECT_EQ(j, (Journal{"A:create", "B:create", "B:first", "B:update", "A:destroy", "B:update"}));
  // The object stays; only the component went.
  ASSERT_NE(w.scene().find("A"), nullptr);
  EXPECT_EQ(w.object("A").component_count(), 1u);
}

TEST(Hooks, ObjectDestroyedDuringLoadBeforeItsCreationGetsNoHookAtAll) {
  Journal j;  // outlives the world, whose teardown still records
  test::TestWorld w;
  w.start_with([&](engine::Scene& s) {
    s.create_object("First").add<Recording>(j, "First").when_created = [&](Recording& self) {
      self.scene().find("Second")->destroy();
    };
    s.create_object("Second").add<Recording>(j, "Second");
  });
  w.step();
  EXPECT_EQ(j, (Journal{"First:create", "First:first", "First:update"}));
}

TEST(Hooks, DeactivatedDuringLoadBeforeItsCreationWaitsForActivation) {
  Journal j;  // outlives the world, whose teardown still records
  test::TestWorld w;
  w.start_with([&](engine::Scene& s) {
    s.create_object("First").add<Recording>(j, "First").when_created = [](Recording& self) {
      self.scene().find("Second")->set_active(false);
    };
    s.create_object("Second").add<Recording>(j, "Second");
  });
  EXPECT_EQ(j, (Journal{"First:create"}));
  w.object("Second").set_active(true);
  EXPECT_EQ(j, (Journal{"First:create", "Second:create"}));
}

TEST(Hooks, DestructionHookMayDestroyMoreInTheSamePass) {
  Journal j;  // outlives the world, whose teardown still records
  test::TestWorld w;
  w.start_with([&](engine::Scene& s) {
    s.create_object("A").add<Recording>(j, "A").when_destroyed = [&](Recording&) {
      w.scene().find("B")->destroy();
    };
    s.create_object("B").add<Recording>(j, "B");
  });
  w.step();
  j.clear();
  w.object("A").destroy();
  w.step();
  EXPECT_EQ(j, (Journal{"B:update", "A:destroy", "B:destroy"}));
  EXPECT_EQ(w.scene().root_count(), 0u);
}

TEST(Hooks, ComponentAddedAtRunTimeIsCreatedAtOnceAndStartsNextFrame) {
  Journal j;  // outlives the world, whose teardown still records
  test::TestWorld w;
  w.start_with([&](engine::Scene& s) { s.create_object("A"); });
  w.step();
  w.object("A").add<Recording>(j, "Added");
  EXPECT_EQ(j, (Journal{"Added:create"}));
  w.step();
  EXPECT_EQ(j, (Journal{"Added:create", "Added:first", "Added:update"}));
}

}  // namespace
