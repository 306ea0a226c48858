// The per-frame walk skips components that cannot run without looking at them, yet a change
// made during the updates still takes effect in the same walk, as if every component were
// looked at when its turn comes.
#include <gtest/gtest.h>

#include "tests/support/recording.hpp"
#include "tests/support/test_world.hpp"

namespace {

using test::Journal;
using test::Recording;

// "First", "Middle" and "Last" in creation order; each has run its first frame.
struct ThreeInOrder {
  Journal j;  // outlives the world, whose teardown still records
  test::TestWorld w;
  ThreeInOrder() {
    w.start_with([&](engine::Scene& s) {
      for (const char* name : {"First", "Middle", "Last"})
        s.create_object(name).add<Recording>(j, name);
    });
    w.step();
    j.clear();
  }
  Recording& at(std::string_view name) { return w.get<Recording>(name); }
};

TEST(UpdateWalk, ComponentTurnedOnDuringTheUpdatesRunsWhenItsTurnComesInTheSameFrame) {
  struct Case {
    const char* name;
    void (*turn_off)(ThreeInOrder&);
    void (*turn_on)(ThreeInOrder&);
  };
  const Case cases[] = {
      {"enabled", [](ThreeInOrder& t) { t.at("Last").set_enabled(false); },
       [](ThreeInOrder& t) { t.at("Last").set_enabled(true); }},
      {"activated", [](ThreeInOrder& t) { t.w.object("Last").set_active(false); },
       [](ThreeInOrder& t) { t.w.object("Last").set_active(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ThreeInOrder t;
    c.turn_off(t);
    t.w.step(3);  // long enough for the walk to have settled without it
    EXPECT_EQ(t.j, (Journal{"First:update", "Middle:update", "First:update", "Middle:update",
                            "First:update", "Middle:update"}));
    t.j.clear();
    t.at("Middle").when_updated = [&](Recording&) { c.turn_on(t); };
    t.w.step();
    EXPECT_EQ(t.j, (Journal{"First:update", "Middle:update", "Last:update"}));
  }
}

TEST(UpdateWalk, ComponentTurnedOnAfterItsTurnWaitsForTheNextFrame) {
  ThreeInOrder t;
  t.at("First").set_enabled(false);
  t.w.step(2);
  t.j.clear();
  t.at("Last").when_updated = [&](Recording&) {
    t.at("First").set_enabled(true);
    t.at("Last").when_updated = nullptr;
  };
  t.w.step(2);
  EXPECT_EQ(t.j, (Journal{"Middle:update", "Last:update", "First:update", "Middle:update",
                          "Last:update"}));
}

TEST(UpdateWalk, ComponentTurnedOffDuringTheUpdatesIsSkippedAtOnceAndStaysOff) {
  ThreeInOrder t;
  t.at("First").when_updated = [&](Recording& self) {
    if (self.updates == 2) {
      t.at("Middle").set_enabled(false);
      t.w.object("Last").set_active(false);
    }
  };
  t.w.step(3);
  EXPECT_EQ(t.j, (Journal{"First:update", "First:update", "First:update"}));
  t.j.clear();
  t.at("Middle").set_enabled(true);
  t.w.object("Last").set_active(true);
  t.w.step();
  EXPECT_EQ(t.j, (Journal{"First:update", "Middle:update", "Last:update"}));
}

TEST(UpdateWalk, ComponentsAddedAndDestroyedKeepTheWalkInCreationOrder) {
  ThreeInOrder t;
  t.at("Middle").destroy();
  t.w.step();
  t.w.scene().find("First")->add<Recording>(t.j, "Added");
  t.w.step(2);
  EXPECT_EQ(t.j, (Journal{"First:update", "Last:update", "Middle:destroy", "Added:create",
                          "Added:first", "First:update", "Last:update", "Added:update",
                          "First:update", "Last:update", "Added:update"}));
}

TEST(UpdateWalk, SiblingsDestroyedTogetherAreFreedAndTheRestKeepTheirOrder) {
  Journal j;  // outlives the world, whose teardown still records
  test::TestWorld w;
  w.start_with([&](engine::Scene& s) {
    for (const char* name : {"A", "B", "C", "D", "E"}) {
      auto& o = s.create_object(name);
      o.add<Recording>(j, name);
      s.create_object("Child", &o);
    }
  });
  w.step();
  w.object("D").destroy();
  w.object("B").destroy();
  w.object("E/Child").destroy();
  w.step();
  std::vector<std::string> left;
  for (std::size_t i = 0; i < w.scene().root_count(); ++i) {
    left.push_back(w.scene().root(i).name());
    left.push_back(std::to_string(w.scene().root(i).child_count()));
  }
  EXPECT_EQ(left, (std::vector<std::string>{"A", "1", "C", "1", "E", "0"}));
  j.clear();
  w.step();
  EXPECT_EQ(j, (Journal{"A:update", "C:update", "E:update"}));
}

// Many components switched off and on across frames, some back on before their place in the
// walk was cleared and some after, others new or on objects switched as a group: every frame
// the walk is exactly the enabled ones, in creation order.
TEST(UpdateWalk, ManySwitchesKeepTheWalkExactlyTheRunningOnesInCreationOrder) {
  constexpr int count = 300;
  test::TestWorld w;
  std::vector<Recording*> all;
  engine::SceneObject* group = nullptr;
  w.start_with([&](engine::Scene& s) {
    group = &s.create_object("Group");
    for (int i = 0; i < count; ++i) {
      engine::SceneObject& o =
          s.create_object("O" + std::to_string(i), i % 7 == 0 ? group : nullptr);
      all.push_back(&o.add<Recording>());
    }
  });
  w.step();
  for (int frame = 0; frame < 12; ++frame) {
    // A different pattern each frame: a run of components off, every third back on.
    for (int i = 0; i < count; ++i) {
      const bool on = (i + frame * 37) % 100 >= 60 || i % 3 == frame % 3;
      all[static_cast<std::size_t>(i)]->set_enabled(on);
    }
    group->set_active(frame % 4 != 1);
    if (frame == 5) all.push_back(&w.scene().create_object("Late").add<Recording>());
    std::vector<int> before;
    for (Recording* r : all) before.push_back(r->updates);
    w.step();
    for (std::size_t i = 0; i < all.size(); ++i) {
      const bool runs =
          all[i]->enabled() && all[i]->object().active_in_hierarchy() && all[i]->is_started();
      EXPECT_EQ(all[i]->updates - before[i], runs ? 1 : 0) << "frame " << frame << ", " << i;
    }
  }
}

// A component that joins the walk before others moves them along; switching one of those off
// and on again afterwards, between frames or during the walk, touches that one alone.
TEST(UpdateWalk, ComponentsMovedAlongByAJoinStillSwitchAloneAfterwards) {
  struct Case {
    const char* name;
    bool during_walk;
  };
  for (const Case& c : {Case{"between frames", false}, Case{"during the walk", true}}) {
    SCOPED_TRACE(c.name);
    Journal j;
    test::TestWorld w;
    w.start_with([&](engine::Scene& s) {
      for (const char* name : {"A", "B", "C", "D", "E", "F"})
        s.create_object(name).add<Recording>(j, name);
      s.find("B")->get<Recording>()->set_enabled(false);
    });
    w.step();
    w.get<Recording>("B").set_enabled(true);
    w.step();
    j.clear();
    auto switch_e = [&](bool on) {
      if (!c.during_walk) return w.get<Recording>("E").set_enabled(on);
      w.get<Recording>("A").when_updated = [&w, on](Recording& a) {
        w.get<Recording>("E").set_enabled(on);
        a.when_updated = nullptr;
      };
    };
    switch_e(false);
    w.step();
    EXPECT_EQ(j, (Journal{"A:update", "B:update", "C:update", "D:update", "F:update"}));
    j.clear();
    switch_e(true);
    w.step();
    EXPECT_EQ(j, (Journal{"A:update", "B:update", "C:update", "D:update", "E:update", "F:update"}));
  }
}

TEST(UpdateWalk, ComponentsSwitchedOnDuringTheWalkRunInCreationOrderAmongTheRest) {
  Journal j;
  test::TestWorld w;
  w.start_with([&](engine::Scene& s) {
    for (const char* name : {"A", "B", "C", "D", "E"})
      s.create_object(name).add<Recording>(j, name);
    // B never runs before it is switched on: it has no place in the walk yet.
    s.find("B")->get<Recording>()->set_enabled(false);
  });
  w.step();
  for (const char* name : {"D", "E"}) w.get<Recording>(name).set_enabled(false);
  w.step();
  j.clear();
  // C brings back E, then D (later than itself, in the other order) and B (earlier).
  w.get<Recording>("C").when_updated = [&](Recording& c) {
    w.get<Recording>("E").set_enabled(true);
    w.get<Recording>("D").set_enabled(true);
    w.get<Recording>("B").set_enabled(true);
    c.when_updated = nullptr;
  };
  w.step(2);
  EXPECT_EQ(j, (Journal{"A:update", "C:update", "D:update", "E:update", "B:first", "A:update",
                        "B:update", "C:update", "D:update", "E:update"}));
}

}  // namespace
