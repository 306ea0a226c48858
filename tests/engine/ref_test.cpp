// References read empty once their target is destroyed, whatever happens to its slot after.
#include "engine/core/ref.hpp"

#include <gtest/gtest.h>

#include "tests/support/recording.hpp"
#include "tests/support/test_world.hpp"

namespace {

using test::Recording;

TEST(Ref, ReadsEmptyFromTheMomentOfDestruction) {
  test::TestWorld w;
  w.start_with([](engine::Scene& s) { s.create_object("A").add<Recording>(); });
  engine::Ref<engine::SceneObject> obj(w.object("A"));
  engine::Ref<Recording> comp(w.get<Recording>("A"));
  engine::Ref<engine::Component> base = comp;
  ASSERT_TRUE(obj && comp && base);

  w.object("A").destroy();
  // Marked at once: every reference to the object and its components reads empty, though the
  // memory is only freed at the end of the frame.
  EXPECT_TRUE(obj.empty());
  EXPECT_TRUE(comp.empty());
  EXPECT_EQ(base.get(), nullptr);
  w.step();
  EXPECT_TRUE(comp.empty());
}

TEST(Ref, ComparesEqualOnTheSameLiveTargetOrWhenBothAreEmpty) {
  test::TestWorld w;
  w.start_with([](engine::Scene& s) {
    s.create_object("A");
    s.create_object("B");
  });
  engine::Ref<engine::SceneObject> a1(w.object("A"));
  engine::Ref<engine::SceneObject> a2(&w.object("A"));
  engine::Ref<engine::SceneObject> b(w.object("B"));
  engine::Ref<engine::SceneObject> never;
  EXPECT_TRUE(a1 == a2);
  EXPECT_FALSE(a1 == b);
  EXPECT_FALSE(a1 == never);

  w.object("B").destroy();
  EXPECT_TRUE(b == never);  // destroyed counts as empty
  EXPECT_TRUE(b == nullptr);
  EXPECT_FALSE(a1 == b);
}

TEST(Ref, StaysEmptyAfterItsSlotIsReusedManyTimes) {
  test::TestWorld w;
  w.start_with([](engine::Scene& s) { s.create_object("Old"); });
  engine::Ref<engine::SceneObject> old(w.object("Old"));
  const engine::Handle old_handle = old.handle();
  w.object("Old").destroy();
  w.step();
  bool slot_reused = false;
  for (int i = 0; i < 10000; ++i) {
    auto& fresh = w.scene().create_object("Fresh");
    slot_reused |= fresh.handle().slot == old_handle.slot;
    EXPECT_TRUE(old.empty());
    fresh.destroy();
    w.step();
  }
  EXPECT_TRUE(slot_reused);
  EXPECT_TRUE(old.empty());
}

TEST(Ref, ToAComponentStaysEmptyWhenItsSlotAndAddressGoToNewComponents) {
  test::TestWorld w;
  w.start_with([](engine::Scene& s) { s.create_object("Host").add<Recording>(); });
  Recording& doomed = w.get<Recording>("Host");
  const void* old_address = &doomed;
  engine::Ref<Recording> old(doomed);
  engine::Ref<engine::Component> old_base(doomed);
  doomed.destroy();
  w.step();
  int slot_reuses = 0;
  for (int i = 0; i < 10000; ++i) {
    // Same type, same size: the allocator is free to hand out the freed address again (the
    // sanitizers' quarantine keeps it from doing so, so only the slot is sure to be reused).
    auto& fresh = w.object("Host").add<Recording>();
    slot_reuses += fresh.handle().slot == old.handle().slot;
    const engine::Ref<Recording> fresh_ref(fresh);
    ASSERT_EQ(old.get(), nullptr) << "after " << i << " reuses, at " << old_address;
    ASSERT_EQ(old_base.get(), nullptr);
    ASSERT_FALSE(old == fresh_ref);
    fresh.destroy();
    if (i % 2 == 0) w.step();  // freed now or together with the next one
  }
  w.step();
  EXPECT_GE(slot_reuses, 1);
  EXPECT_TRUE(old.empty());
}

TEST(Ref, CastsBetweenComponentTypes) {
  test::TestWorld w;
  w.start_with([](engine::Scene& s) { s.create_object("A").add<Recording>(); });
  engine::Ref<engine::Component> base(w.get<Recording>("A"));
  EXPECT_EQ(engine::ref_cast<Recording>(base).get(), &w.get<Recording>("A"));
  engine::Ref<engine::Component> empty;
  EXPECT_TRUE(engine::ref_cast<Recording>(empty).empty());
}

}  // namespace
