// The UI fitted to the screen: a panel laid out for the 1080 x 1920 reference screen, with a
// button inside it and a badge in the top-left corner, lands where it should at other screen
// sizes, and a tap lands on the button where it is drawn.
#include "engine/ui/screen_fit.hpp"

#include <string>

#include "tests/engine/ui_fixture.hpp"

namespace {

using engine::ScreenRect;
using engine::UiRect;
using engine::Vec2;
using uitest::UiTest;

struct Fit {
  std::string name;
  Vec2 screen;
  ScreenRect panel;   // centred on the screen
  ScreenRect button;  // bottom-centre of the panel, 50 above its edge
  ScreenRect badge;   // the screen's top-left corner, 20 in
};

class ScreenFitLayout : public UiTest, public ::testing::WithParamInterface<Fit> {
 protected:
  void build() {
    w.world.service<engine::ScreenFit>();
    w.world.set_screen_size(GetParam().screen);
    w.start_with([&](engine::Scene& s) {
      auto& panel = s.create_object("Panel").add<UiRect>();
      panel.set_size({1000, 400});
      auto& button_object = s.create_object("Button", &panel.object());
      uitest::add_button(button_object, {0, 50}, {200, 100}, "pressed");
      auto& button = *button_object.get<UiRect>();
      button.set_anchor({0.5f, 0});
      button.set_pivot({0.5f, 0});
      auto& badge = s.create_object("Badge").add<UiRect>();
      badge.set_anchor({0, 1});
      badge.set_pivot({0, 1});
      badge.set_anchored_position({20, -20});
      badge.set_size({100, 100});
    });
  }
};

TEST_P(ScreenFitLayout, RectsScaleUniformlyAndKeepTheirAnchors) {
  const Fit& c = GetParam();
  build();
  EXPECT_EQ(w.get<UiRect>("Panel").screen_rect(), c.panel);
  EXPECT_EQ(w.get<UiRect>("Panel/Button").screen_rect(), c.button);
  EXPECT_EQ(w.get<UiRect>("Badge").screen_rect(), c.badge);
}

TEST_P(ScreenFitLayout, HitTestAndTapsFollowTheDrawnBox) {
  const Fit& c = GetParam();
  build();
  const auto& events = w.world.service<engine::EventSystem>();
  EXPECT_EQ(events.hit_test(c.button.center()), &w.get<UiRect>("Panel/Button"));
  EXPECT_EQ(events.hit_test(c.button.max + Vec2(1, 0)), nullptr);
  EXPECT_EQ(events.hit_test(c.button.min - Vec2(0, 1)), nullptr);
  tap(c.button.center());
  EXPECT_EQ(uitest::journal(), (uitest::Journal{"pressed"}));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenFitLayout,
    ::testing::Values(
        // The reference screen itself: the authored layout, scale 1.
        Fit{"Reference",
            {1080, 1920},
            {{40, 760}, {1040, 1160}},
            {{440, 810}, {640, 910}},
            {{20, 1800}, {120, 1900}}},
        // Half the width, a little more than half the height: the width decides, 0.5.
        Fit{"NarrowPhone",
            {540, 1200},
            {{20, 500}, {520, 700}},
            {{220, 525}, {320, 575}},
            {{10, 1140}, {60, 1190}}},
        // Wider than the reference: the height decides, 1, and the panel stays centred.
        Fit{"Wide",
            {1600, 1920},
            {{300, 760}, {1300, 1160}},
            {{700, 810}, {900, 910}},
            {{20, 1800}, {120, 1900}}},
        // Twice the reference: everything doubles.
        Fit{"Double",
            {2160, 3840},
            {{80, 1520}, {2080, 2320}},
            {{880, 1620}, {1280, 1820}},
            {{40, 3600}, {240, 3800}}}),
    [](const auto& param_info) { return param_info.param.name; });

TEST(ScreenFit, ScaleIsTheSmallerRatioAndOneForAScreenWithoutArea) {
  engine::World world;
  engine::ScreenFit fit(world);
  EXPECT_EQ(fit.scale_for({1080, 1920}), 1.0f);
  EXPECT_FLOAT_EQ(fit.scale_for({824, 1784}), 824.0f / 1080.0f);
  EXPECT_FLOAT_EQ(fit.scale_for({1920, 1080}), 1080.0f / 1920.0f);
  EXPECT_EQ(fit.scale_for({0, 1920}), 1.0f);
  EXPECT_FALSE(fit.set_reference({0, 100}));
  EXPECT_EQ(fit.reference(), engine::ScreenFit::default_reference);
}

}  // namespace
