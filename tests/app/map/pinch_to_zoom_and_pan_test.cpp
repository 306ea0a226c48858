// Pinch-zoom and drag of the map image: zoom steps and their limits, the recorded finger
// distance, drags and the zoom that blocks them, and the clamp that keeps the parent covered.
#include "app/map/pinch_to_zoom_and_pan.hpp"

#include <fmt/format.h>

#include "engine/core/input.hpp"
#include "engine/core/random.hpp"
#include "engine/ui/screen_fit.hpp"
#include "engine/ui/ui_rect.hpp"
#include "tests/app/map/map_fixture.hpp"

namespace {

using app::PinchToZoomAndPan;
using engine::UiRect;
using engine::Vec2;
using maptest::MapTest;

// One zoom step at the fixed 60 frames per second of the tests.
const float zoom_step = static_cast<float>(1.0 / 60.0) * 8.0f;

/// Along each axis, an image at least as large as its parent covers it; a smaller one sits
/// centred on it.
::testing::AssertionResult KeepsParentCovered(const UiRect& image, const UiRect& parent) {
  const engine::ScreenRect i = image.screen_rect();
  const engine::ScreenRect p = parent.screen_rect();
  constexpr float eps = 1e-3f;
  for (int axis = 0; axis < 2; ++axis) {
    const char* name = axis == 0 ? "x" : "y";
    if (i.size()[axis] >= p.size()[axis] - eps) {
      if (i.min[axis] > p.min[axis] + eps || i.max[axis] < p.max[axis] - eps) {
        return ::testing::AssertionFailure()
               << fmt::format("{}: image {}..{} leaves part of parent {}..{} uncovered", name,
                              i.min[axis], i.max[axis], p.min[axis], p.max[axis]);
      }
    } else if (std::abs(i.center()[axis] - p.center()[axis]) > eps) {
      return ::testing::AssertionFailure()
             << fmt::format("{}: smaller image centred at {}, parent at {}", name, i.center()[axis],
                            p.center()[axis]);
    }
  }
  return ::testing::AssertionSuccess();
}

class MapZoom : public MapTest {
 protected:
  MapZoom() { w.world.set_screen_size({1000.0f, 1000.0f}); }

  /// A full-screen canvas with a 2000 x 1600 map image centred in it, at scale 1.
  int build(float min_scale = 0.5f) {
    const int index = w.add_scene("Map", [min_scale](engine::Scene& s) {
      auto& canvas = s.create_object("Canvas");
      canvas.add<UiRect>().set_size({1000.0f, 1000.0f});
      auto& map = s.create_object("Map", &canvas);
      auto& rect = map.add<UiRect>();
      rect.set_size({2000.0f, 1600.0f});
      rect.set_receives_input(true);
      map.add<PinchToZoomAndPan>().minScale = min_scale;
    });
    EXPECT_TRUE(w.world.start(index));
    w.step();
    return index;
  }

  PinchToZoomAndPan& zoom() { return w.get<PinchToZoomAndPan>("Canvas/Map"); }
  UiRect& image() { return w.get<UiRect>("Canvas/Map"); }
  UiRect& parent() { return w.get<UiRect>("Canvas"); }
  engine::Input& input() { return w.world.input(); }
  float scale() { return w.object("Canvas/Map").transform().local_scale().x; }
  Vec2 position() { return image().anchored_position(); }

  /// Fingers 1 and 2 `distance` pixels apart near the bottom of the screen; pressed if up.
  void pinch_at(float distance) {
    const Vec2 a{500.0f - distance / 2.0f, 100.0f};
    const Vec2 b{500.0f + distance / 2.0f, 100.0f};
    if (input().is_down(1)) {
      input().move(1, a);
      input().move(2, b);
    } else {
      input().press(1, a);
      input().press(2, b);
    }
  }
  void lift_pinch() {
    input().release(1);
    input().release(2);
    w.step(2);  // their ended frame, then a frame without them
  }
  /// Finger 0 down on the image and moved past the drag threshold: the drag has begun and its
  /// first event moved nothing.
  void begin_drag(Vec2 at) {
    input().press(0, at);
    w.step();
    input().move(0, at + Vec2(20.0f, 0.0f));
    w.step();
  }
  void drag_to(Vec2 p) {
    input().move(0, p);
    w.step();
  }
};

TEST_F(MapZoom, TheFirstPinchAfterALoadComparesWithZeroAndZoomsIn) {
  const int scene = build();
  pinch_at(300.0f);
  w.step();
  EXPECT_TRUE(zoom()._isZooming);
  EXPECT_FLOAT_EQ(scale(), 1.0f + zoom_step);
  EXPECT_FLOAT_EQ(zoom().recorded_distance(), 300.0f);

  // The next pinch of the same visit starts from the distance recorded by this one.
  pinch_at(200.0f);
  w.step();
  EXPECT_FLOAT_EQ(scale(), 1.0f);
  lift_pinch();
  EXPECT_FALSE(zoom()._isZooming);
  pinch_at(150.0f);
  w.step();
  EXPECT_FLOAT_EQ(scale(), 1.0f - zoom_step);
  lift_pinch();

  w.world.load_scene(scene);
  w.step(2);  // the load, then the new scene's first frame
  EXPECT_FLOAT_EQ(zoom().recorded_distance(), 0.0f);
  pinch_at(100.0f);
  w.step();
  EXPECT_FLOAT_EQ(scale(), 1.0f + zoom_step);
  EXPECT_FLOAT_EQ(zoom().recorded_distance(), 100.0f);
}

TEST_F(MapZoom, APinchStopsAtMaxScaleAndKeepsTheDistanceRecordedThere) {
  build();
  float d = 100.0f;
  pinch_at(d);
  for (int frame = 0; frame < 100 && zoom().current_scale() < zoom().maxScale; ++frame) {
    const float before = scale();
    w.step();
    EXPECT_GT(scale(), before);
    EXPECT_LE(scale(), 5.0f);
    d += 1.0f;
    pinch_at(d);
  }
  ASSERT_FLOAT_EQ(scale(), 5.0f);
  const float recorded = zoom().recorded_distance();
  EXPECT_FLOAT_EQ(recorded, d - 1.0f);

  // At the limit nothing changes, the recorded distance included.
  for (float further : {d + 50.0f, recorded + 10.0f, recorded + 0.5f}) {
    pinch_at(further);
    w.step();
    EXPECT_FLOAT_EQ(scale(), 5.0f);
    EXPECT_FLOAT_EQ(zoom().recorded_distance(), recorded);
  }
  // Closer than the recorded distance: one step out.
  pinch_at(recorded - 1.0f);
  w.step();
  EXPECT_FLOAT_EQ(scale(), 5.0f - zoom_step);
  EXPECT_FLOAT_EQ(zoom().recorded_distance(), recorded - 1.0f);
}

// Pins keep their size on screen while the map zooms, their tips (the pivot) over the same
// point of the map; without the setting they grow with it.
TEST_F(MapZoom, KeptChildrenStaySizedOnScreenWithTheirPivotOverTheirPlace) {
  for (const bool keep : {true, false}) {
    const int index = w.add_scene("Pins", [keep](engine::Scene& s) {
      auto& canvas = s.create_object("Canvas");
      canvas.add<UiRect>().set_size({1000.0f, 1000.0f});
      auto& map = s.create_object("Map", &canvas);
      map.add<UiRect>().set_size({2000.0f, 1600.0f});
      map.add<PinchToZoomAndPan>().keepChildrenSize = keep;
      auto& pin = s.create_object("Pin", &map).add<UiRect>();
      pin.set_size({60.0f, 80.0f});
      pin.set_pivot({0.5f, 0.0f});
      pin.set_anchored_position({200.0f, -100.0f});
    });
    ASSERT_TRUE(w.world.start(index));
    w.step();
    const auto pin = [&] { return w.get<UiRect>("Canvas/Map/Pin").screen_rect(); };
    const auto map = [&] { return w.get<UiRect>("Canvas/Map").screen_rect(); };
    // The tip as a fraction of the map's rect on screen.
    const auto tip_on_map = [&] {
      const engine::ScreenRect p = pin();
      const engine::ScreenRect m = map();
      const Vec2 tip{p.center().x, std::min(p.min.y, p.max.y)};
      return (tip - m.min) / m.size();
    };
    const Vec2 tip_before = tip_on_map();
    float d = 100.0f;
    for (int frame = 0; frame < 40; ++frame) {
      pinch_at(d += 5.0f);
      w.step();
    }
    lift_pinch();
    const float s = zoom().current_scale();
    ASSERT_GT(s, 2.0f);
    const Vec2 expected = keep ? Vec2(60.0f, 80.0f) : Vec2(60.0f, 80.0f) * s;
    EXPECT_NEAR(std::abs(pin().size().x), expected.x, 1e-2f) << keep;
    EXPECT_NEAR(std::abs(pin().size().y), expected.y, 1e-2f) << keep;
    EXPECT_NEAR(tip_on_map().x, tip_before.x, 1e-4f) << keep;
    EXPECT_NEAR(tip_on_map().y, tip_before.y, 1e-4f) << keep;
  }
}

TEST_F(MapZoom, APinchStopsAtMinScaleAndOnlyZoomsInPastTheDistanceRecordedThere) {
  build();
  float d = 900.0f;
  pinch_at(d);
  w.step();  // the first step compares with 0: one step in
  for (int frame = 0; frame < 100 && zoom().current_scale() > zoom().minScale; ++frame) {
    d -= 1.0f;
    pinch_at(d);
    w.step();
    EXPECT_GE(scale(), 0.5f);
  }
  ASSERT_FLOAT_EQ(scale(), 0.5f);
  const float recorded = zoom().recorded_distance();
  EXPECT_FLOAT_EQ(recorded, d);

  // Spreading the fingers again, but not past the recorded distance: still at the limit.
  for (float closer : {d - 100.0f, recorded - 10.0f, recorded - 0.5f}) {
    pinch_at(closer);
    w.step();
    EXPECT_FLOAT_EQ(scale(), 0.5f);
    EXPECT_FLOAT_EQ(zoom().recorded_distance(), recorded);
  }
  pinch_at(recorded + 0.5f);
  w.step();
  EXPECT_FLOAT_EQ(scale(), 0.5f + zoom_step);
  EXPECT_FLOAT_EQ(zoom().recorded_distance(), recorded + 0.5f);
}

struct DistanceCase {
  std::string name;
  float change;
  float steps;
};

class ZoomStep : public MapZoom, public ::testing::WithParamInterface<DistanceCase> {};

TEST_P(ZoomStep, OnlyTheDirectionOfTheChangeCounts) {
  build();
  pinch_at(400.0f);
  w.step();
  const float before = scale();
  pinch_at(400.0f + GetParam().change);
  w.step();
  EXPECT_FLOAT_EQ(scale(), before + GetParam().steps * zoom_step);
  EXPECT_FLOAT_EQ(zoom().recorded_distance(), 400.0f + GetParam().change);
}

INSTANTIATE_TEST_SUITE_P(Cases, ZoomStep,
                         ::testing::Values(DistanceCase{"TinySpread", 0.01f, 1.0f},
                                           DistanceCase{"WideSpread", 500.0f, 1.0f},
                                           DistanceCase{"TinyPinch", -0.01f, -1.0f},
                                           DistanceCase{"WidePinch", -350.0f, -1.0f},
                                           DistanceCase{"NoChange", 0.0f, 0.0f}),
                         [](const auto& param_info) { return param_info.param.name; });

TEST_F(MapZoom, AnUnchangedDistanceStillRewritesTheScaleAndClampsThePosition) {
  build();
  pinch_at(200.0f);
  w.step();
  const float s = 1.0f + zoom_step;
  w.object("Canvas/Map").transform().set_local_scale({3.0f, 3.0f, 1.0f});
  image().set_anchored_position({5000.0f, -5000.0f});
  w.step();  // fingers stationary
  EXPECT_FLOAT_EQ(scale(), s);
  EXPECT_FLOAT_EQ(position().x, (s * 2000.0f - 1000.0f) / 2.0f);
  EXPECT_FLOAT_EQ(position().y, (1000.0f - s * 1600.0f) / 2.0f);
  EXPECT_FLOAT_EQ(zoom().recorded_distance(), 200.0f);
}

TEST_F(MapZoom, DragsAreIgnoredWhileZoomingAndTheFirstAcceptedOneCatchesUp) {
  build();
  begin_drag({500.0f, 500.0f});
  EXPECT_TRUE(zoom()._isDragging);
  EXPECT_EQ(position(), Vec2(0.0f, 0.0f));  // the first event of a drag moves nothing
  drag_to({560.0f, 500.0f});
  EXPECT_EQ(position(), Vec2(40.0f, 0.0f));

  // A second finger anywhere makes it a pinch; the drag's moves are then dropped.
  input().press(1, {100.0f, 900.0f});
  w.step();
  EXPECT_TRUE(zoom()._isZooming);
  drag_to({700.0f, 450.0f});
  EXPECT_EQ(position(), Vec2(40.0f, 0.0f));
  EXPECT_EQ(zoom().last_touch_position(), Vec2(560.0f, 500.0f));
  EXPECT_FLOAT_EQ(scale(), 1.0f + 2.0f * zoom_step);  // each move of a finger was a step

  // Its ended frame still counts two touches; the next update sees one.
  input().release(1);
  w.step();
  EXPECT_TRUE(zoom()._isZooming);
  w.step();
  EXPECT_FALSE(zoom()._isZooming);

  drag_to({710.0f, 450.0f});
  EXPECT_EQ(position(), Vec2(190.0f, -50.0f));
  EXPECT_TRUE(KeepsParentCovered(image(), parent()));

  input().release(0);
  w.step();
  EXPECT_FALSE(zoom()._isDragging);
  EXPECT_EQ(zoom().last_touch_position(), Vec2(710.0f, 450.0f));

  // A new drag starts afresh from its own first event.
  begin_drag({300.0f, 300.0f});
  EXPECT_EQ(position(), Vec2(190.0f, -50.0f));
}

// On a screen other than the one the UI is authored for, the screen fit scales the map; a drag
// still moves the image on screen exactly as far as the finger went.
class MapDragOnScreen : public MapZoom, public ::testing::WithParamInterface<Vec2> {};

TEST_P(MapDragOnScreen, TheImageStaysUnderTheFinger) {
  w.world.service<engine::ScreenFit>();
  const Vec2 screen = GetParam();
  w.world.set_screen_size(screen);
  build();
  const Vec2 centre = screen / 2.0f;
  begin_drag(centre);
  const Vec2 before = image().screen_rect().center();
  drag_to(centre + Vec2(20.0f + 60.0f, 0.0f));
  drag_to(centre + Vec2(20.0f + 60.0f, -45.0f));
  const Vec2 moved = image().screen_rect().center() - before;
  EXPECT_NEAR(moved.x, 60.0f, 1e-3f);
  EXPECT_NEAR(moved.y, -45.0f, 1e-3f);
  EXPECT_TRUE(KeepsParentCovered(image(), parent()));
}

INSTANTIATE_TEST_SUITE_P(Screens, MapDragOnScreen,
                         ::testing::Values(Vec2(1080.0f, 1920.0f),  // the reference: fit 1
                                           Vec2(412.0f, 892.0f),    // a phone at one pixel a point
                                           Vec2(1082.0f, 2342.0f),  // the same phone's pixels
                                           Vec2(2048.0f, 2732.0f),  // a tablet
                                           Vec2(1920.0f, 1080.0f)));  // landscape

TEST_F(MapZoom, ThreeTouchesDoNotZoomAndLetDragsThrough) {
  build();
  input().press(1, {50.0f, 50.0f});
  input().press(2, {950.0f, 950.0f});
  begin_drag({500.0f, 500.0f});
  drag_to({400.0f, 560.0f});
  EXPECT_FALSE(zoom()._isZooming);
  EXPECT_FLOAT_EQ(scale(), 1.0f);
  EXPECT_EQ(position(), Vec2(-120.0f, 60.0f));
}

TEST_F(MapZoom, ADragStopsAtTheEdgeAndZoomingOutPullsTheImageBack) {
  build();
  begin_drag({500.0f, 500.0f});
  drag_to({1500.0f, -500.0f});
  EXPECT_EQ(position(), Vec2(500.0f, -300.0f));
  input().release(0);
  w.step();

  pinch_at(600.0f);
  w.step();                       // one step in, from 0
  for (int i = 1; i <= 3; ++i) {  // down to 0.73: still taller than the parent
    pinch_at(600.0f - static_cast<float>(i));
    w.step();
    const float s = scale();
    EXPECT_FLOAT_EQ(position().x, (s * 2000.0f - 1000.0f) / 2.0f) << "step " << i;
    EXPECT_FLOAT_EQ(position().y, (1000.0f - s * 1600.0f) / 2.0f) << "step " << i;
  }
}

TEST_F(MapZoom, AnImageSmallerThanItsParentIsCentredAndStaysThere) {
  build(0.25f);
  begin_drag({500.0f, 500.0f});
  drag_to({1100.0f, 900.0f});
  input().release(0);
  w.step();
  ASSERT_EQ(position(), Vec2(500.0f, 300.0f));

  float d = 800.0f;
  pinch_at(d);
  w.step();
  while (zoom().current_scale() > 0.25f) {
    d -= 1.0f;
    pinch_at(d);
    w.step();
    const float s = scale();
    if (s * 1600.0f < 1000.0f) {
      EXPECT_EQ(position().y, 0.0f) << "scale " << s;
    }
    if (s * 2000.0f < 1000.0f) {
      EXPECT_EQ(position().x, 0.0f) << "scale " << s;
    }
    ASSERT_TRUE(KeepsParentCovered(image(), parent())) << "scale " << s;
  }
  // Clamp after clamp, the position no longer moves.
  for (int i = 0; i < 3; ++i) {
    w.step();
    EXPECT_EQ(position(), Vec2(0.0f, 0.0f));
  }
  lift_pinch();
  begin_drag({500.0f, 500.0f});
  drag_to({700.0f, 650.0f});
  EXPECT_EQ(position(), Vec2(0.0f, 0.0f));
}

TEST_F(MapZoom, TheClampKeepsTheParentCoveredAfterEveryZoomStepAndEveryDrag) {
  build();
  engine::Random& random = w.world.random();
  int checked = 0;
  auto check = [&](const char* what) {
    ++checked;
    ASSERT_TRUE(KeepsParentCovered(image(), parent()))
        << what << " at scale " << scale() << ", frame " << checked;
  };
  for (int phase = 0; phase < 60; ++phase) {
    if (random.range(0, 2) == 0) {
      Vec2 p{500.0f, 500.0f};
      begin_drag(p);
      check("drag start");
      for (int i = 0; i < 8; ++i) {
        p += Vec2(static_cast<float>(random.range(-400, 401)),
                  static_cast<float>(random.range(-400, 401)));
        drag_to(p);
        check("drag");
      }
      input().release(0);
      w.step();
    } else {
      float d = static_cast<float>(random.range(100, 900));
      pinch_at(d);
      w.step();
      check("pinch start");
      const float direction = random.range(0, 2) == 0 ? -1.0f : 1.0f;
      for (int i = 0; i < 15; ++i) {
        d += direction * static_cast<float>(random.range(1, 20));
        pinch_at(d);
        w.step();
        check("zoom step");
      }
      lift_pinch();
    }
  }
  EXPECT_GT(checked, 300);
  EXPECT_TRUE(w.log.lines().empty());
}

TEST_F(MapTest, AnImageWhoseParentHasNoRectIsLoggedAndNeverMoves) {
  w.world.set_screen_size({1000.0f, 1000.0f});
  w.start_with([](engine::Scene& s) {
    auto& holder = s.create_object("Holder");
    auto& map = s.create_object("Map", &holder);
    auto& rect = map.add<UiRect>();
    rect.set_size({2000.0f, 1600.0f});
    rect.set_receives_input(true);
    map.add<PinchToZoomAndPan>();
    s.create_object("Loose").add<PinchToZoomAndPan>();
  });
  w.step();
  EXPECT_EQ(
      w.log.lines(),
      (std::vector<engine::LogLine>{
          {engine::LogLevel::error,
           "PinchToZoomAndPan: `_parentRect`: the image's parent has no UI rectangle."},
          {engine::LogLevel::error, "PinchToZoomAndPan: `_rect`: the image has no UI rectangle."},
          {engine::LogLevel::error,
           "PinchToZoomAndPan: `_parentRect`: the image's parent has no UI rectangle."}}));
  auto& input = w.world.input();
  input.press(1, {100.0f, 100.0f});
  input.press(2, {300.0f, 100.0f});
  w.step();
  input.move(1, {50.0f, 100.0f});
  w.step();
  input.release(1);
  input.release(2);
  w.step(2);
  input.press(0, {500.0f, 500.0f});
  w.step();
  input.move(0, {600.0f, 600.0f});
  w.step();
  input.move(0, {700.0f, 700.0f});
  w.step();
  EXPECT_FLOAT_EQ(w.object("Holder/Map").transform().local_scale().x, 1.0f);
  EXPECT_EQ(w.get<UiRect>("Holder/Map").anchored_position(), Vec2(0.0f, 0.0f));
  EXPECT_EQ(w.log.lines().size(), 3u);
}

}  // namespace
