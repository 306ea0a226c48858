// The explosion prop: a clone of the template in place, at the scene root, and the exploded
// object gone with everything under it.
#include "app/gallery/explode_children.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/transform.hpp"
#include "tests/app/gallery/gallery_fixture.hpp"

namespace {

using app::ExplodeChildren;
using engine::LogLevel;
using engine::Quat;
using engine::Vec3;
using gallerytest::GalleryTest;

// Puts a vase with a handle under a moved and turned shelf, sets off the explosion on the vase and
// compares the scene before and after. Each test calls build first, because it creates both the
// scene and the component, and then reaches objects through w by their path. The root count is the
// shared measure: the template is not counted, so one root is the shelf alone and two are the
// shelf plus one clone.
class ExplodeChildrenTest : public GalleryTest {
 protected:
  void build(bool with_template = true) {
    w.start_with([&](engine::Scene& s) {
      // The shelf's offset and quarter turn make the vase's world pose differ from its local one,
      // so a clone placed with the local values would fail the pose checks.
      auto& shelf = s.create_object("Shelf");
      shelf.transform().set_pose({10.0f, 0.0f, 0.0f},
                                 glm::angleAxis(glm::radians(90.0f), engine::world_up));
      auto& vase = s.create_object("Vase", &shelf);
      vase.transform().set_local_position({1.0f, 2.0f, 0.0f});
      s.create_object("Handle", &vase);
      auto& e = vase.add<ExplodeChildren>();
      if (with_template) {
        auto& boom = s.create_template("Boom");
        s.create_object("Smoke", &boom);
        e.explosionTemplate = boom;
      }
    });
  }

  std::size_t roots() { return w.scene().root_count(); }
};

TEST_F(ExplodeChildrenTest, ClonesTheTemplateAtTheObjectsWorldPoseAtTheRootAndDestroysIt) {
  build();
  // References and pose are taken before the explosion, since the vase can't be looked up by path
  // afterwards; the references then report the destruction by becoming empty.
  engine::Ref<engine::SceneObject> vase(w.object("Shelf/Vase"));
  engine::Ref<engine::SceneObject> handle(w.object("Shelf/Vase/Handle"));
  const Vec3 position = vase->transform().position();
  const Quat rotation = vase->transform().rotation();
  ASSERT_EQ(roots(), 1u);

  vase->get<ExplodeChildren>()->Explode();
  EXPECT_TRUE(vase.empty());
  EXPECT_TRUE(handle.empty());
  ASSERT_EQ(roots(), 2u);
  engine::SceneObject& clone = w.scene().root(1);
  EXPECT_EQ(clone.name(), "Boom");
  EXPECT_EQ(clone.parent(), nullptr);
  EXPECT_FALSE(clone.is_template());
  EXPECT_TRUE(clone.active_in_hierarchy());
  EXPECT_NE(clone.find("Smoke"), nullptr);
  EXPECT_NEAR(glm::distance(clone.transform().position(), position), 0.0f, 1e-5f);
  // A quaternion and its negation describe the same rotation, so the dot product may be 1 or -1;
  // the absolute value accepts both.
  EXPECT_NEAR(std::abs(glm::dot(clone.transform().rotation(), rotation)), 1.0f, 1e-5f);

  w.step();
  EXPECT_EQ(w.object("Shelf").child_count(), 0u);
  EXPECT_NE(w.scene().find("Boom/Smoke"), nullptr);
  EXPECT_NE(w.scene().find_template("Boom"), nullptr);
  EXPECT_TRUE(w.log.lines().empty());
}

TEST_F(ExplodeChildrenTest, ASecondExplodeInTheSameFrameMakesNoSecondClone) {
  build();
  auto& e = *w.object("Shelf/Vase").get<ExplodeChildren>();
  // No frame runs between the two calls, so the second one meets an object that is already
  // destroyed and must not clone again.
  e.Explode();
  e.Explode();
  EXPECT_EQ(roots(), 2u);
}

TEST_F(ExplodeChildrenTest, WithoutATemplateItLogsAndDestroysNothing) {
  build(/*with_template=*/false);
  w.object("Shelf/Vase").get<ExplodeChildren>()->Explode();
  // The frame gives a deferred destruction time to show before the hierarchy is checked.
  w.step();
  EXPECT_EQ(w.log.lines(),
            (std::vector<engine::LogLine>{
                {LogLevel::error, "ExplodeChildren: `explosionTemplate` is not set."}}));
  EXPECT_NE(w.scene().find("Shelf/Vase/Handle"), nullptr);
  EXPECT_EQ(roots(), 1u);
}

}  // namespace
