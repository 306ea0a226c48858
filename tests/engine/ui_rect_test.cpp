// UI rect layout on screen: anchors, pivots, parent rectangles and scales; the hit test's
// inside check; and what is refused or repaired.
#include <limits>
#include <string>

#include "engine/ui/screen_fit.hpp"
#include "tests/engine/ui_fixture.hpp"

namespace {

using engine::ScreenRect;
using engine::UiRect;
using engine::Vec2;
using engine::Vec3;
using uitest::add_rect;
using uitest::UiTest;

// One placement of a root rect and the screen rectangle it must give. The pivot point lands at the
// anchor times the screen size plus the anchored position, and the scaled size spreads out from
// there.
struct Layout {
  // Becomes part of the test's name, so it must be unique among the cases and fit a GoogleTest
  // name: no spaces or punctuation.
  std::string name;
  Vec2 anchor;
  Vec2 pivot;
  Vec2 anchored_position;
  Vec2 size;
  Vec3 scale;
  ScreenRect expected;
};

class UiRectLayout : public UiTest, public ::testing::WithParamInterface<Layout> {};

TEST_P(UiRectLayout, RootRectSitsInTheScreen) {
  const Layout& c = GetParam();
  // Replaces the fixture's square screen, so that width and height mixed up would show in the
  // expected numbers.
  w.world.set_screen_size({1000.0f, 800.0f});
  w.start_with([&](engine::Scene& s) {
    auto& o = s.create_object("R");
    auto& r = o.add<UiRect>();
    r.set_anchor(c.anchor);
    r.set_pivot(c.pivot);
    r.set_anchored_position(c.anchored_position);
    r.set_size(c.size);
    o.transform().set_local_scale(c.scale);
  });
  const UiRect& r = w.get<UiRect>("R");
  // Without an ancestor that has a rect there is no parent rect, and the whole screen stands in as
  // the parent's rectangle.
  EXPECT_EQ(r.parent_rect(), nullptr);
  EXPECT_EQ(r.parent_screen_rect(), (ScreenRect{{0, 0}, {1000, 800}}));
  EXPECT_EQ(r.screen_rect(), c.expected);
  EXPECT_EQ(r.screen_center(), c.expected.center());
}

// In "TopRight" the pivot lands at (1000 - 10, 800 - 10) = (990, 790), which is the rect's own top
// right corner, so its minimum is (940, 740). In "ScaledAboutBottomCentre" the pivot is at (500,
// 30) and the doubled size is 600 x 120, giving x from 200 to 800 and y from 30 to 150. In
// "Mirrored" the rect runs left from x = 500 to 400, and the smaller x is still reported as the
// minimum.
INSTANTIATE_TEST_SUITE_P(
    Cases, UiRectLayout,
    ::testing::Values(
        Layout{"Defaults",
               {0.5f, 0.5f},
               {0.5f, 0.5f},
               {0, 0},
               {100, 100},
               {1, 1, 1},
               {{450, 350}, {550, 450}}},
        Layout{
            "BottomLeft", {0, 0}, {0, 0}, {10, 20}, {200, 100}, {1, 1, 1}, {{10, 20}, {210, 120}}},
        Layout{
            "TopRight", {1, 1}, {1, 1}, {-10, -10}, {50, 50}, {1, 1, 1}, {{940, 740}, {990, 790}}},
        // The own scale grows the rect about its pivot; the offset is in the parent's units.
        Layout{"ScaledAboutBottomCentre",
               {0.5f, 0},
               {0.5f, 0},
               {0, 30},
               {300, 60},
               {2, 2, 1},
               {{200, 30}, {800, 150}}},
        // A negative scale mirrors the rect about its pivot.
        Layout{"Mirrored",
               {0.5f, 0.5f},
               {0, 0.5f},
               {0, 0},
               {100, 100},
               {-1, 1, 1},
               {{400, 350}, {500, 450}}}),
    [](const auto& param_info) { return param_info.param.name; });

TEST_F(UiTest, ParentRectIsTheNearestAncestorWithARectAndAllAncestorScalesApply) {
  w.start_with([&](engine::Scene& s) {
    auto& canvas = s.create_object("Canvas");
    add_rect(canvas, {0, 0}, {1000, 800}, false);
    canvas.transform().set_local_scale({0.5f, 0.5f, 1});
    // A plain object in between: no rect of its own, but its scale counts.
    auto& group = s.create_object("Group", &canvas);
    // Cancels the canvas's 0.5, so the image is laid out at scale 1. If the plain object's scale
    // were skipped, the image would come out at half its size.
    group.transform().set_local_scale({2, 2, 1});
    auto& image = s.create_object("Image", &group);
    auto& r = image.add<UiRect>();
    r.set_anchor({1, 1});
    r.set_pivot({1, 1});
    // The canvas's top right corner is at (500, 400) on screen, so the pivot goes to (490, 390),
    // and the 100 x 50 size puts the minimum at (390, 340).
    r.set_anchored_position({-10, -10});
    r.set_size({100, 50});
    auto& badge = s.create_object("Badge", &image);
    add_rect(badge, {0, 0}, {20, 20});
    // The scale is set on the badge alone: its corner stays on the image's corner (390, 340),
    // while 20 x 20 becomes 60 x 20 and ends at (450, 360).
    badge.transform().set_local_scale({3, 1, 1});
  });
  const UiRect& canvas = w.get<UiRect>("Canvas");
  const UiRect& image = w.get<UiRect>("Canvas/Group/Image");
  const UiRect& badge = w.get<UiRect>("Canvas/Group/Image/Badge");

  EXPECT_EQ(canvas.screen_rect(), (ScreenRect{{0, 0}, {500, 400}}));
  EXPECT_EQ(image.parent_rect(), &canvas);
  EXPECT_EQ(image.parent_screen_rect(), canvas.screen_rect());
  EXPECT_EQ(image.screen_rect(), (ScreenRect{{390, 340}, {490, 390}}));
  EXPECT_EQ(badge.parent_rect(), &image);
  EXPECT_EQ(badge.screen_rect(), (ScreenRect{{390, 340}, {450, 360}}));
}

TEST_F(UiTest, ARectThatFillsItsParentCoversTheScreenOfAnyShapeAndCentresWhatItHolds) {
  // A tall phone's screen, fitted to the 1080 x 1920 reference by its width (factor 0.5).
  w.world.service<engine::ScreenFit>();
  w.world.set_screen_size({540, 1168});
  w.start_with([&](engine::Scene& s) {
    auto& canvas = s.create_object("Canvas");
    // At factor 0.5 the given size would cover just 540 x 960 of the 540 x 1168 screen; filling
    // the parent is what takes the canvas to the edges.
    add_rect(canvas, {0, 0}, {1080, 1920}).set_fills_parent(true);
    auto& backdrop = s.create_object("Backdrop", &canvas);
    add_rect(backdrop, {0, 0}, {1080, 1920}).set_fills_parent(true);
    auto& panel = s.create_object("Panel", &canvas);
    // Keeps the default anchor and pivot of (0.5, 0.5), so the panel is centred. The screen's
    // centre is (270, 584) and the fitted size 500 x 900, hence x from 20 to 520 and y from 134 to
    // 1034.
    panel.add<UiRect>().set_size({1000, 1800});
  });
  const ScreenRect screen{{0, 0}, {540, 1168}};
  EXPECT_EQ(w.get<UiRect>("Canvas").screen_rect(), screen) << "to the edges";
  EXPECT_EQ(w.get<UiRect>("Canvas/Backdrop").screen_rect(), screen) << "and so under it";
  EXPECT_EQ(w.get<UiRect>("Canvas/Panel").screen_rect(), (ScreenRect{{20, 134}, {520, 1034}}))
      << "centred in the whole screen at the fitted scale";
}

TEST_F(UiTest, AParentRectThatIsDestroyedNoLongerCounts) {
  w.start_with([&](engine::Scene& s) {
    auto& outer = s.create_object("Outer");
    add_rect(outer, {100, 100}, {500, 500});
    auto& inner = s.create_object("Inner", &outer);
    inner.add<UiRect>();
    add_rect(s.create_object("Child", &inner), {0, 0}, {10, 10});
  });
  UiRect& inner = w.get<UiRect>("Outer/Inner");
  const UiRect& child = w.get<UiRect>("Outer/Inner/Child");
  EXPECT_EQ(child.parent_rect(), &inner);
  // Destroys the rect component, not its object, so "Child" still hangs under "Inner" in the tree.
  // No step follows: the lookup must pass over the destroyed rect at once and go on to "Outer".
  inner.destroy();
  EXPECT_EQ(child.parent_rect(), &w.get<UiRect>("Outer"));
}

TEST(ScreenRect, ContainsItsBorderButARectWithoutAreaContainsNothing) {
  const ScreenRect r{{10, 20}, {30, 40}};
  EXPECT_TRUE(r.contains({10, 20}));
  EXPECT_TRUE(r.contains({30, 40}));
  EXPECT_TRUE(r.contains({20, 30}));
  EXPECT_FALSE(r.contains({9.99f, 30}));
  EXPECT_FALSE(r.contains({20, 40.01f}));
  // The point lies on the line that a rect of zero width shrinks to, so comparing with the borders
  // alone would accept it.
  EXPECT_FALSE((ScreenRect{{10, 20}, {10, 40}}).contains({10, 30}));
  EXPECT_FALSE((ScreenRect{{10, 20}, {30, 20}}).contains({20, 20}));
}

TEST_F(UiTest, RectSettersRefuseNonFiniteValuesAndNegativeSizesAndClampTheAnchor) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  w.start_with([&](engine::Scene& s) { s.create_object("R").add<UiRect>(); });
  UiRect& r = w.get<UiRect>("R");
  // Values other than the defaults, so that a refused call that reset the field would be noticed.
  // The anchor is left at its default, which the check further down relies on.
  r.set_anchored_position({5, 6});
  r.set_size({20, 30});
  r.set_pivot({0.25f, 0.75f});
  w.log.clear();

  EXPECT_FALSE(r.set_anchored_position({nan, 0}));
  EXPECT_FALSE(r.set_size({inf, 1}));
  EXPECT_FALSE(r.set_size({-1, 10}));
  // One bad coordinate refuses the whole vector: the valid 0 is not stored either, and the anchor
  // stays (0.5, 0.5).
  EXPECT_FALSE(r.set_anchor({0, nan}));
  EXPECT_FALSE(r.set_pivot({nan, nan}));
  // One line for each of the five refused calls, counted from the clear above.
  EXPECT_EQ(w.log.lines().size(), 5u);
  EXPECT_TRUE(w.log.contains(engine::LogLevel::error,
                             "Refused the size (-1, 10) of the UI rect on \"R\": width and height "
                             "must be finite and not negative."));
  EXPECT_EQ(r.anchored_position(), Vec2(5, 6));
  EXPECT_EQ(r.size(), Vec2(20, 30));
  EXPECT_EQ(r.anchor(), Vec2(0.5f, 0.5f));
  EXPECT_EQ(r.pivot(), Vec2(0.25f, 0.75f));

  w.log.clear();
  // Finite anchors out of range are clamped to 0..1 on each axis, and the call still succeeds and
  // logs nothing.
  EXPECT_TRUE(r.set_anchor({-0.5f, 2}));
  EXPECT_EQ(r.anchor(), Vec2(0, 1));
  EXPECT_TRUE(r.set_pivot({-1, 2}));  // a pivot may lie outside its rect
  EXPECT_EQ(r.pivot(), Vec2(-1, 2));
  // Zero is an accepted size, although such a rect contains no point.
  EXPECT_TRUE(r.set_size({0, 0}));
  EXPECT_TRUE(w.log.lines().empty());
}

TEST_F(UiTest, AuthoredRectValuesAreRepairedWhenTheRectComesToLife) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Dereferenced unchecked: the fixture's constructor has already registered the UI types.
  const engine::TypeInfo& type = *engine::Registry::shared().find("UiRect");
  // Assigns through the registered setting instead of the setter, so bad values get in without
  // being refused. A failed ASSERT leaves just this lambda, not the test.
  auto author = [&](UiRect& r, const char* setting, Vec2 v) {
    const auto assigned = type.setting(setting)->assign(r, engine::SettingValue{v});
    ASSERT_TRUE(assigned.ok()) << assigned.error().message;
  };
  w.start_with([&](engine::Scene& s) {
    auto& r = s.create_object("R").add<UiRect>();
    author(r, "anchoredPosition", {nan, 1});
    author(r, "size", {-5, 40});
    author(r, "anchor", {3, -1});
    author(r, "pivot", {0.2f, nan});
  });
  const UiRect& r = w.get<UiRect>("R");
  // A position or pivot with a NaN is replaced whole, losing its valid coordinate, while a size is
  // mended per axis: (-5, 40) keeps its 40.
  EXPECT_EQ(r.anchored_position(), Vec2(0, 0));
  EXPECT_EQ(r.size(), Vec2(0, 40));
  EXPECT_EQ(r.anchor(), Vec2(1, 0));
  EXPECT_EQ(r.pivot(), Vec2(0.5f, 0.5f));
  EXPECT_EQ(w.log.lines().size(), 3u);  // the anchor is clamped without a word
  EXPECT_TRUE(w.log.contains(engine::LogLevel::error,
                             "The UI rect on \"R\" has the size (-5, 40), which is refused; it "
                             "uses (0, 40)."));
}

}  // namespace
