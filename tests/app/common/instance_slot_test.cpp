// The single-instance rule, within one load and across loads of the same scene.
#include "app/common/instance_slot.hpp"

#include <gtest/gtest.h>

#include "tests/support/test_world.hpp"

namespace {

class Single : public engine::Component {
 public:
  static inline app::InstanceSlot<Single> instance;
  bool registered = false;

 protected:
  void on_create() override { registered = instance.claim(*this); }
};

TEST(InstanceSlot, NewcomerDestroysItsOwnComponentNeverItsObject) {
  test::TestWorld w;
  w.start_with([](engine::Scene& s) {
    s.create_object("First").add<Single>();
    s.create_object("Second").add<Single>();
  });
  EXPECT_EQ(Single::instance.get(), &w.get<Single>("First"));
  ASSERT_NE(w.scene().find("Second"), nullptr);
  EXPECT_EQ(w.object("Second").get<Single>(), nullptr);  // marked destroyed at once
  w.step();
  EXPECT_NE(w.scene().find("Second"), nullptr);
  EXPECT_EQ(w.object("Second").component_count(), 0u);
}

TEST(InstanceSlot, DestroyedHolderCountsAsEmptyAcrossTwoLoadsOfTheSameScene) {
  test::TestWorld w;
  const int scene =
      w.add_scene("Same", [](engine::Scene& s) { s.create_object("Holder").add<Single>(); });
  EXPECT_TRUE(w.world.start(scene));
  Single* first = &w.get<Single>("Holder");
  EXPECT_EQ(Single::instance.get(), first);

  w.world.load_scene(scene);
  w.step();
  // The slot still names the old component, which is destroyed and so reads empty; the new
  // load's component registered itself and kept its component.
  Single& second = w.get<Single>("Holder");
  EXPECT_TRUE(second.registered);
  EXPECT_EQ(Single::instance.get(), &second);
}

TEST(InstanceSlot, ReadsEmptyOnceItsHolderIsDestroyed) {
  test::TestWorld w;
  w.start_with([](engine::Scene& s) { s.create_object("Holder").add<Single>(); });
  ASSERT_TRUE(Single::instance);
  w.object("Holder").destroy();
  EXPECT_FALSE(Single::instance);
  EXPECT_EQ(Single::instance.get(), nullptr);
}

}  // namespace
