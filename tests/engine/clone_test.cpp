// Cloning objects and templates with their components and settings.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/registry.hpp"
#include "tests/support/recording.hpp"
#include "tests/support/test_world.hpp"

namespace {

using test::Journal;
using test::Recording;

// A component whose settings refer to objects, to copy and remap.
class Pointer : public engine::Component {
 public:
  // The fixture aims this inside the copied subtree on one Pointer and outside it on the other, to
  // cover both ways a reference can be treated.
  engine::Ref<engine::SceneObject> target;
  engine::Ref<Recording> recording;
  float amount = 1.0f;
  // Names the fields for the registry. The enabled flag is not among them, yet the clone test
  // expects it to be copied as well.
  static void describe(engine::TypeBuilder<Pointer>& t) {
    t.setting("target", &Pointer::target)
        .setting("recording", &Pointer::recording)
        .setting("amount", &Pointer::amount);
  }
};

struct Fixture {
  Journal j;  // outlives the world, whose teardown still records
  test::TestWorld w;
  Fixture() {
    engine::Registry::shared().add<Recording>("Recording");
    engine::Registry::shared().add<Pointer>("Pointer");
    w.start_with([&](engine::Scene& s) {
      auto& root = s.create_object("Root");
      auto& part = s.create_object("Part", &root);
      auto& rec = part.add<Recording>(j, "Part");
      rec.setting = 7;
      auto& p = root.add<Pointer>();
      p.target = part;
      p.recording = rec;
      p.amount = 2.5f;
      // Disabled so that the copy can show it took over this flag and did not fall back to
      // enabled.
      p.set_enabled(false);
      s.create_object("Outside");
      // Comes after Outside is created, because the result of find() is dereferenced without a
      // check. It is Root's second Pointer, which the test reaches by its index.
      root.add<Pointer>().target = *s.find("Outside");
    });
    // Drops what the setup recorded, so a test sees just the entries it causes itself.
    j.clear();
  }
};

TEST(Clone, CopiesTheSubtreeWithSettingsAndPointsInnerReferencesAtTheCopies) {
  Fixture f;
  engine::SceneObject* copy =
      f.w.scene().clone(f.w.object("Root"), {3, 0, 0}, engine::identity_rotation());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->parent(), nullptr);
  EXPECT_FLOAT_EQ(copy->transform().position().x, 3.0f);
  auto* copied_part = copy->find("Part");
  ASSERT_NE(copied_part, nullptr);
  // The copy's creation hooks ran inside the clone call.
  EXPECT_TRUE(copied_part->get<Recording>()->is_created());
  EXPECT_EQ(copied_part->get<Recording>()->setting, 7);
  // get() returns the first Pointer that was added, the one whose two references lead into the
  // subtree.
  auto* p = copy->get<Pointer>();
  EXPECT_EQ(p->target.get(), copied_part);
  EXPECT_EQ(p->recording.get(), copied_part->get<Recording>());
  EXPECT_FLOAT_EQ(p->amount, 2.5f);
  EXPECT_FALSE(p->enabled());
  // A reference to something outside the copied subtree keeps its target.
  auto* second = dynamic_cast<Pointer*>(&copy->component(1));
  EXPECT_EQ(second->target.get(), f.w.scene().find("Outside"));
}

TEST(Clone, TemplatesGetNoHooksAndTheirClonesDo) {
  Fixture f;
  auto& tmpl = f.w.scene().create_template("Boom");
  f.w.scene().create_object("Spark", &tmpl).add<Recording>(f.j, "Spark");
  // Two whole frames pass so that hooks which run on a later step would show up too, not just
  // those at creation.
  f.w.step(2);
  EXPECT_EQ(
      std::count_if(f.j.begin(), f.j.end(), [](const auto& e) { return e.starts_with("Spark"); }),
      0);
  EXPECT_FALSE(tmpl.active_in_hierarchy());

  // Outside is passed as the parent, where the test above leaves the parent out and gets a root
  // object.
  auto* copy =
      f.w.scene().clone(tmpl, {0, 1, 0}, engine::identity_rotation(), f.w.scene().find("Outside"));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->parent(), f.w.scene().find("Outside"));
  EXPECT_FALSE(copy->is_template());
  f.w.step();
  auto* spark = copy->find("Spark")->get<Recording>();
  EXPECT_TRUE(spark->is_started());
  // The single step after the clone both starts the component and updates it once.
  EXPECT_EQ(spark->updates, 1);
}

TEST(Clone, OfADestroyedObjectIsRefused) {
  Fixture f;
  auto& outside = f.w.object("Outside");
  outside.destroy();
  // No step has run since destroy(), so this checks that the object counts as gone at once.
  EXPECT_EQ(f.w.scene().clone(outside, {}, engine::identity_rotation()), nullptr);
  EXPECT_TRUE(f.w.log.contains(engine::LogLevel::error,
                               "Cannot clone a scene object that has been destroyed."));
}

}  // namespace
