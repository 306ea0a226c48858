// The event system: which rect a touch targets, when a touch is a press and when a drag, what
// drag receivers get, and what happens when targets go away under a finger.
#include <functional>
#include <string>

#include "engine/visual/mask.hpp"
#include "tests/engine/ui_fixture.hpp"

namespace {

using engine::Binding;
using engine::Button;
using engine::SceneObject;
using engine::UiRect;
using engine::Vec2;
using uitest::add_button;
using uitest::add_rect;
using uitest::DragProbe;
using uitest::journal;
using uitest::Journal;
using uitest::Probe;
using uitest::UiTest;

TEST_F(UiTest, ATapPressesTheButtonOnReleaseNotOnTouchDown) {
  w.start_with([&](engine::Scene& s) {
    add_button(s.create_object("Play"), {100, 100}, {200, 80}, "play");
  });
  // Corner plus half the size: 100 + 200 / 2 = 200 and 100 + 80 / 2 = 140.
  const Vec2 centre = w.get<UiRect>("Play").screen_center();
  EXPECT_EQ(centre, Vec2(200, 140));
  input().press(0, centre);
  w.step();
  EXPECT_EQ(w.world.service<engine::EventSystem>().target_of(0), &w.get<UiRect>("Play"));
  // Holding the finger still for more frames must not count as a press, so the journal stays empty
  // until the release is handled.
  w.step(3);
  EXPECT_TRUE(journal().empty());
  input().release(0);
  w.step();
  EXPECT_EQ(journal(), (Journal{"play"}));
  // The target is forgotten once the touch has ended, and the extra frame below shows that the
  // same release does not press twice.
  EXPECT_EQ(w.world.service<engine::EventSystem>().target_of(0), nullptr);
  w.step();
  EXPECT_EQ(journal(), (Journal{"play"}));
}

TEST_F(UiTest, APressAndReleaseFedBetweenTheSameTwoFramesIsATap) {
  w.start_with([&](engine::Scene& s) {
    add_button(s.create_object("Play"), {100, 100}, {200, 80}, "play");
  });
  input().press(0, {150, 150});
  input().release(0);
  // The first frame sees only the touch going down and the release is handled in the next one, so
  // a tap shorter than a frame is not lost.
  w.step();
  EXPECT_TRUE(journal().empty());
  w.step();
  EXPECT_EQ(journal(), (Journal{"play"}));
}

// Scenes of overlapping rects around the point (500, 500), and what a tap there presses.
struct Overlap {
  // Also becomes the test's name through the generator at the end of the suite, so it must be
  // unique and hold only letters, digits and underscores.
  std::string name;
  std::function<void(engine::Scene&)> build;
  // The journal expected after one tap; empty means that the tap presses nothing at all.
  Journal pressed;
};

class TouchTarget : public UiTest, public ::testing::WithParamInterface<Overlap> {};

TEST_P(TouchTarget, ATapGoesToTheTopmostRectThatTakesInput) {
  w.start_with([&](engine::Scene& s) { GetParam().build(s); });
  tap({500, 500});
  EXPECT_EQ(journal(), GetParam().pressed);
}

// A masked frame from the corner, of this size, over a button about (500, 500).
void masked_button(engine::Scene& s, Vec2 frame_size) {
  auto& frame = s.create_object("Frame");
  add_rect(frame, {0, 0}, frame_size, false);
  frame.add<engine::Mask>();
  add_button(s.create_object("Button", &frame), {400, 400}, {200, 200}, "button");
}

// The rects cover 400 to 600 and 450 to 650, so both contain (500, 500) and only their order
// decides between them.
void two_siblings(engine::Scene& s) {
  add_button(s.create_object("Lower"), {400, 400}, {200, 200}, "lower");
  add_button(s.create_object("Upper"), {450, 450}, {200, 200}, "upper");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TouchTarget,
    ::testing::Values(
        Overlap{"LaterSiblingIsAbove", two_siblings, {"upper"}},
        Overlap{"LaterRootSubtreeIsAboveAnEarlierOnesChildren",
                [](engine::Scene& s) {
                  // Being nested deeper does not lift a rect: Child belongs to the first root, so
                  // the whole of Second, created later, lies above it.
                  auto& first = s.create_object("First");
                  add_button(s.create_object("Child", &first), {400, 400}, {200, 200}, "child");
                  add_button(s.create_object("Second"), {0, 0}, {1000, 1000}, "second");
                },
                {"second"}},
        Overlap{"ChildIsAboveItsParent",
                [](engine::Scene& s) {
                  auto& parent = s.create_object("Parent");
                  add_button(parent, {0, 0}, {1000, 1000}, "parent");
                  add_button(s.create_object("Child", &parent), {450, 450}, {100, 100}, "child");
                },
                {"child"}},
        Overlap{"ARectThatDoesNotReceiveInputNeitherCatchesNorBlocks",
                [](engine::Scene& s) {
                  // This and the next two cases take Upper out of the search in different ways: by
                  // its input flag, by its object's active state and by the component's enabled
                  // state. Each time the tap must fall through to Lower instead of stopping.
                  two_siblings(s);
                  s.find("Upper")->get<UiRect>()->set_receives_input(false);
                },
                {"lower"}},
        Overlap{"AHiddenRectDoesNotCatch",
                [](engine::Scene& s) {
                  two_siblings(s);
                  s.find("Upper")->set_active(false);
                },
                {"lower"}},
        Overlap{"ADisabledRectDoesNotCatch",
                [](engine::Scene& s) {
                  two_siblings(s);
                  s.find("Upper")->get<UiRect>()->set_enabled(false);
                },
                {"lower"}},
        Overlap{"ARectWithoutAButtonBlocksWhatIsBelow",
                [](engine::Scene& s) {
                  // Overlay takes input and is topmost, so the search ends there. Neither it nor a
                  // parent has a button, and the tap does not carry on to the sibling below.
                  add_button(s.create_object("Button"), {400, 400}, {200, 200}, "button");
                  add_rect(s.create_object("Overlay"), {0, 0}, {1000, 1000});
                },
                {}},
        Overlap{"AChildRectPressesTheButtonOfItsNearestAncestor",
                [](engine::Scene& s) {
                  // The tap hits Label, which has no button, and the press climbs to Parent. It
                  // stops at that first button, so Grand is not pressed as well.
                  auto& grand = s.create_object("Grand");
                  add_button(grand, {0, 0}, {1000, 1000}, "grand");
                  auto& parent = s.create_object("Parent", &grand);
                  add_button(parent, {0, 0}, {1000, 1000}, "parent");
                  add_rect(s.create_object("Label", &parent), {0, 0}, {1000, 1000});
                },
                {"parent"}},
        Overlap{"AnInputDisabledButtonOnTopSwallowsTheTap",
                [](engine::Scene& s) {
                  // Unlike a rect that does not receive input, a button with its input off still
                  // catches the touch through its rect, so Lower gets nothing either.
                  two_siblings(s);
                  s.find("Upper")->get<Button>()->set_input_enabled(false);
                },
                {}},
        Overlap{"AButtonUnderAHiddenParentIsNotPressed",
                [](engine::Scene& s) {
                  // The button's own object stays active; the inactive parent alone takes it out.
                  auto& panel = s.create_object("Panel");
                  add_button(s.create_object("Button", &panel), {400, 400}, {200, 200}, "button");
                  panel.set_active(false);
                },
                {}},
        Overlap{"AButtonInsideItsMaskIsPressed",
                [](engine::Scene& s) {
                  masked_button(s, {1000, 1000});
                },
                {"button"}},
        Overlap{"AButtonWhereItsMaskHidesItIsNotPressed",
                [](engine::Scene& s) {
                  masked_button(s, {480, 480});
                },
                {}},
        Overlap{"WhatAMaskHidesDoesNotBlockWhatIsBelow",
                [](engine::Scene& s) {
                  // Below is created first and so lies under the masked button. Where the mask
                  // hides that button, the tap must pass through it.
                  add_button(s.create_object("Below"), {400, 400}, {200, 200}, "below");
                  masked_button(s, {480, 480});
                },
                {"below"}},
        Overlap{"AMaskClipsWhatLiesUnderItsChildrenToo",
                [](engine::Scene& s) {
                  // The mask is two levels above Label here. The button's rect is taken out of the
                  // search, so if clipping reached only direct children, the tap could find Label
                  // and the journal would hold "label".
                  masked_button(s, {480, 480});
                  auto& button = *s.find("Frame/Button");
                  button.get<UiRect>()->set_receives_input(false);
                  add_button(s.create_object("Label", &button), {0, 0}, {200, 200}, "label");
                },
                {}},
        Overlap{"ADisabledMaskClipsNothing",
                [](engine::Scene& s) {
                  // The same geometry that hid the button before. With the mask off, the frame's
                  // smaller rect alone does not limit its children.
                  masked_button(s, {480, 480});
                  s.find("Frame")->get<engine::Mask>()->set_enabled(false);
                },
                {"button"}}),
    [](const auto& param_info) { return param_info.param.name; });

TEST_F(UiTest, ATouchReleasedOutsideItsTargetOrBegunOutsideItPressesNothing) {
  w.start_with([&](engine::Scene& s) {
    add_button(s.create_object("Play"), {100, 100}, {100, 100}, "play");
  });
  // Leaves the button by 8 px, under the drag threshold: not a drag, but not over it either.
  input().press(0, {195, 150});
  w.step();
  input().move(0, {203, 150});
  input().release(0);
  w.step(2);
  // Begins beside the button and ends on it.
  input().press(0, {205, 150});
  w.step();
  input().move(0, {198, 150});
  input().release(0);
  w.step(2);
  EXPECT_TRUE(journal().empty());
}

TEST_F(UiTest, AButtonHiddenOrDisabledWhileTheFingerIsDownIsNotPressed) {
  w.start_with([&](engine::Scene& s) {
    add_button(s.create_object("Hidden"), {0, 0}, {100, 100}, "hidden");
    add_button(s.create_object("Disabled"), {200, 0}, {100, 100}, "disabled");
  });
  input().press(0, {50, 50});
  input().press(1, {250, 50});
  w.step();
  // Both changes come after the touches were bound to their targets and before the releases are
  // handled, so the state has to be checked again at release. Both fingers are still over their
  // buttons.
  w.object("Hidden").set_active(false);
  w.get<Button>("Disabled").set_input_enabled(false);
  input().release(0);
  input().release(1);
  w.step();
  EXPECT_TRUE(journal().empty());
}

TEST_F(UiTest, AButtonIsHeldWhileAFingerThatCouldPressItRestsOnIt) {
  w.start_with([&](engine::Scene& s) {
    add_button(s.create_object("Play"), {100, 100}, {100, 100}, "play");
    add_button(s.create_object("Stop"), {300, 100}, {100, 100}, "stop");
  });
  Button& play = w.get<Button>("Play");
  Button& stop = w.get<Button>("Stop");
  // Near the edge, so that the slides stay under the drag threshold.
  input().press(0, {195, 150});
  w.step();
  EXPECT_TRUE(play.held());
  EXPECT_FALSE(stop.held()) << "only the button under the finger";
  input().move(0, {198, 150});
  w.step();
  EXPECT_TRUE(play.held()) << "a slide within the button keeps it held";
  input().move(0, {203, 150});
  w.step();
  EXPECT_FALSE(play.held()) << "off the button, a release would press nothing";
  input().move(0, {197, 150});
  w.step();
  EXPECT_TRUE(play.held()) << "back on it";
  input().release(0);
  w.step();
  EXPECT_FALSE(play.held()) << "released";
  // Having been off the button for a while does not spoil the press, as long as the finger is back
  // on it at release.
  EXPECT_EQ(journal(), (Journal{"play"}));

  // A drag is never a press, so it does not hold; nor does a button whose input went off.
  input().press(0, {150, 150});
  input().press(1, {350, 150});
  w.step();
  EXPECT_TRUE(play.held());
  EXPECT_TRUE(stop.held()) << "two fingers hold two buttons";
  // (20, 20) is about 28 px, well over the threshold, yet (170, 170) is still inside Play. Held
  // ends because of the drag and not because the finger left the button.
  input().move(0, {170, 170});
  stop.set_input_enabled(false);
  w.step();
  EXPECT_FALSE(play.held());
  EXPECT_FALSE(stop.held());
  input().release(0);
  input().release(1);
  w.step();
  // Still the single entry from the first half: neither release added one.
  EXPECT_EQ(journal(), (Journal{"play"}));
}

// Distances from the touch-down point; the threshold is 10 px and only farther counts.
struct Slide {
  Vec2 offset;
  // Whether the slide is expected to become a drag; if not, the release must press the button.
  bool drags;
};

class DragThreshold : public UiTest, public ::testing::WithParamInterface<Slide> {};

TEST_P(DragThreshold, ASlideWithinTheThresholdIsAPressAndOnlyABeyondItADrag) {
  w.start_with([&](engine::Scene& s) {
    // The object carries both a button and a drag receiver, so whichever way a slide is taken
    // leaves its own mark in the journal, and a slide taken both ways would show too.
    auto& o = s.create_object("Map");
    add_button(o, {0, 0}, {1000, 1000}, "pressed");
    o.add<DragProbe>();
  });
  const Vec2 start{500, 500};
  input().press(0, start);
  w.step();
  // The slide comes in two moves, so the crossing (if any) happens on the second.
  input().move(0, start + GetParam().offset * 0.5f);
  w.step();
  input().move(0, start + GetParam().offset);
  w.step();
  EXPECT_EQ(w.world.service<engine::EventSystem>().is_dragging(0), GetParam().drags);
  input().release(0);
  w.step();
  const Vec2 end = start + GetParam().offset;
  if (GetParam().drags) {
    // One drag event and one end, both with the pointer's position on the screen rather than its
    // offset: the slide (8, 8) reports (508, 508) twice.
    EXPECT_EQ(journal(), (Journal{fmt::format("drag drag ({}, {})", end.x, end.y),
                                  fmt::format("drag end ({}, {})", end.x, end.y)}));
  } else {
    EXPECT_EQ(journal(), (Journal{"pressed"}));
  }
}

// The straight-line distance counts: (-6, 8) is exactly 10 and stays a press, while (8, 8) is
// about 11.3 and drags although neither axis reaches 10. For (19, 0) both moves are 9.5 px, so the
// distance must add up from the touch-down.
INSTANTIATE_TEST_SUITE_P(Cases, DragThreshold,
                         ::testing::Values(Slide{{9, 0}, false}, Slide{{10, 0}, false},
                                           Slide{{-6, 8}, false}, Slide{{0, -10.5f}, true},
                                           Slide{{8, 8}, true}, Slide{{19, 0}, true}));

TEST_F(UiTest, ADragReachesTheRectUnderTheFingerWithThePointersPositionsThenEnds) {
  w.start_with([&](engine::Scene& s) {
    auto& map = s.create_object("Map");
    add_rect(map, {0, 0}, {1000, 1000});
    map.add<DragProbe>().label = "map";
    auto& image = s.create_object("Image", &map);
    add_rect(image, {200, 200}, {400, 400});
    image.add<DragProbe>().label = "image";
  });
  // The point lies in both rects; Image is the child and so on top, and Map's receiver gets
  // nothing throughout.
  input().press(0, {300, 300});
  w.step();
  input().move(0, {305, 300});  // within the threshold: nothing yet
  w.step();
  EXPECT_TRUE(journal().empty());
  // 15 px from the touch-down. The event carries the current position, and the earlier move to 305
  // is not reported afterwards.
  input().move(0, {315, 300});  // crosses it: the first drag event
  w.step();
  w.step();  // stationary: nothing
  input().move(0, {340, 320});
  w.step();
  // The point is now over Map alone, but the receiver was settled when the drag began.
  input().move(0, {700, 320});  // off the image: the drag still belongs to it
  w.step();
  input().release(0);
  w.step();
  // One more frame, to show that the end is delivered once.
  w.step();
  EXPECT_EQ(journal(), (Journal{"image drag (315, 300)", "image drag (340, 320)",
                                "image drag (700, 320)", "image end (700, 320)"}));
}

TEST_F(UiTest, AMoveInTheFrameATouchEndsIsDeliveredBeforeTheDragEnd) {
  w.start_with([&](engine::Scene& s) {
    auto& map = s.create_object("Map");
    add_rect(map, {0, 0}, {1000, 1000});
    map.add<DragProbe>();
  });
  input().press(0, {100, 100});
  w.step();
  // The move of 50 px and the release are handled in the same step, so the drag starts, reports
  // and ends within one frame. If the release were handled first, the touch would look like a tap
  // and the drag would be lost.
  input().move(0, {150, 100});
  input().release(0);
  w.step();
  EXPECT_EQ(journal(), (Journal{"drag drag (150, 100)", "drag end (150, 100)"}));
}

TEST_F(UiTest, ACancelledTouchEndsItsDragAndPressesNothing) {
  w.start_with([&](engine::Scene& s) {
    auto& map = s.create_object("Map");
    add_button(map, {0, 0}, {1000, 1000}, "pressed");
    map.add<DragProbe>();
  });
  input().press(0, {100, 100});
  w.step();
  input().move(0, {100, 200});
  w.step();
  // A receiver that was sent a drag still gets its end event on a cancel, at the last known
  // position.
  input().cancel(0);
  w.step();
  input().press(0, {100, 100});  // a tap that is cancelled
  w.step();
  // The finger rests on the button without having dragged, so a release here would press it; a
  // cancel must not.
  input().cancel(0);
  w.step();
  EXPECT_EQ(journal(), (Journal{"drag drag (100, 200)", "drag end (100, 200)"}));
}

TEST_F(UiTest, ADragReachesTheNearestEnabledReceiverUpTheHierarchy) {
  w.start_with([&](engine::Scene& s) {
    auto& map = s.create_object("Map");
    add_rect(map, {0, 0}, {1000, 1000});
    map.add<DragProbe>().label = "map";
    // A second receiver on the same object, switched off. It must be skipped without ending the
    // search for the one that is enabled.
    auto& off = map.add<DragProbe>();
    off.label = "disabled";
    off.set_enabled(false);
    add_rect(s.create_object("Pin", &map), {400, 400}, {50, 50});
  });
  // Lands on Pin, which has no receiver of its own, so the drag climbs to Map.
  input().press(0, {420, 420});
  w.step();
  input().move(0, {420, 470});
  w.step();
  input().release(0);
  w.step();
  EXPECT_EQ(journal(), (Journal{"map drag (420, 470)", "map end (420, 470)"}));
}

TEST_F(UiTest, ADragWithNoReceiverIsStillNotAPress) {
  w.start_with([&](engine::Scene& s) {
    add_button(s.create_object("Play"), {0, 0}, {500, 500}, "play");
  });
  input().press(0, {100, 100});
  w.step();
  input().move(0, {130, 100});
  w.step();
  // Back at the exact starting point, 0 px away and over the button. Once a touch has become a
  // drag it stays one, so the release still presses nothing.
  input().move(0, {100, 100});
  w.step();
  input().release(0);
  w.step();
  EXPECT_TRUE(journal().empty());
}

TEST_F(UiTest, FingersAreHandledIndependentlyInTouchOrder) {
  w.start_with([&](engine::Scene& s) {
    auto& map = s.create_object("Map");
    add_rect(map, {0, 0}, {500, 1000});
    map.add<DragProbe>().label = "map";
    add_button(s.create_object("Play"), {600, 0}, {400, 400}, "play");
    add_button(s.create_object("Stop"), {600, 600}, {400, 400}, "stop");
  });
  input().press(3, {100, 100});  // touches down first, so it is handled first
  input().press(1, {700, 100});
  input().press(2, {700, 700});
  w.step();
  input().move(3, {100, 300});
  input().move(1, {702, 100});  // a small slide: still a tap
  w.step();
  // Released in the order 2, 1, 3, yet the journal follows the order in which the fingers went
  // down: 3, 1, 2. Neither the finger's number nor the order of release matters.
  input().release(2);
  input().release(1);
  input().release(3);
  w.step();
  EXPECT_EQ(journal(), (Journal{"map drag (100, 300)", "map end (100, 300)", "play", "stop"}));
}

TEST_F(UiTest, ATargetDestroyedUnderTheFingerGetsNothing) {
  w.start_with([&](engine::Scene& s) {
    add_button(s.create_object("Play"), {0, 0}, {100, 100}, "play");
    auto& map = s.create_object("Map");
    add_rect(map, {200, 0}, {500, 500});
    map.add<DragProbe>();
  });
  input().press(0, {50, 50});
  input().press(1, {300, 100});
  w.step();
  input().move(1, {300, 200});
  w.step();
  w.object("Play").destroy();
  w.object("Map").destroy();
  // This frame runs with both fingers down and both targets gone, before any further input
  // arrives.
  w.step();
  input().move(1, {300, 250});
  input().release(0);
  input().release(1);
  w.step();
  // Only the drag from before the destruction is there: no second drag, no end and no press. The
  // log stays empty too, as losing a target is not an error.
  EXPECT_EQ(journal(), (Journal{"drag drag (300, 200)"}));
  EXPECT_TRUE(w.log.lines().empty());
}

TEST_F(UiTest, AReceiverThatDestroysItselfOnADragGetsNoMore) {
  w.start_with([&](engine::Scene& s) {
    auto& map = s.create_object("Map");
    add_rect(map, {0, 0}, {500, 500});
    map.add<DragProbe>().destroy_on_drag = true;
  });
  input().press(0, {100, 100});
  w.step();
  input().move(0, {100, 200});
  // The release falls in the same frame as the drag that destroys the receiver, so the end would
  // be due right after it. The receiver has to be checked again between the two events.
  input().release(0);
  w.step();
  w.step();
  EXPECT_EQ(journal(), (Journal{"drag drag (100, 200)"}));
}

TEST_F(UiTest, AButtonDestroyedByItsOwnPressIsNotPressedByASecondFingerInTheSameFrame) {
  w.start_with([&](engine::Scene& s) {
    auto& o = s.create_object("Close");
    // Must come before the binding below, which dereferences the Probe found on the same object.
    // The journal entry shows that the press ran, and the added binding then destroys the button's
    // own object.
    auto& button = add_button(o, {0, 0}, {200, 200}, "closing");
    button.on_press().push_back(
        Binding::call(*o.get<Probe>(), "Destroy", engine::Ref<SceneObject>(o)));
  });
  input().press(0, {50, 50});
  input().press(1, {150, 150});
  w.step();
  // Both fingers target the same button and both releases are handled in one step. The first press
  // destroys the object, so the second must find it gone and not run the bindings again.
  input().release(0);
  input().release(1);
  w.step();
  EXPECT_EQ(journal(), (Journal{"closing"}));
  EXPECT_EQ(w.scene().find("Close"), nullptr);
  // Neither a new tap nor a direct hit test may find the rect that used to be here.
  tap({50, 50});
  EXPECT_EQ(journal(), (Journal{"closing"}));
  EXPECT_EQ(w.world.service<engine::EventSystem>().hit_test({50, 50}), nullptr);
}

TEST_F(UiTest, ATouchAcrossASceneLoadPressesNothingInTheNewScene) {
  const int next = w.add_scene("Next", [&](engine::Scene& s) {
    add_button(s.create_object("Play"), {0, 0}, {1000, 1000}, "new scene");
  });
  w.start_with([&](engine::Scene& s) {
    add_button(s.create_object("Play"), {0, 0}, {1000, 1000}, "old scene");
  });
  input().press(0, {500, 500});
  w.step();
  // The load happens while the finger is down. The new scene has a button at the same place, so
  // the release lands on it, but the touch began on a button of the old scene and must not carry
  // over.
  w.world.load_scene(next);
  w.step();
  input().release(0);
  w.step();
  EXPECT_TRUE(journal().empty());
  // A fresh tap does press it, which shows that the silence above came from the old touch and not
  // from a button that cannot be pressed.
  tap({500, 500});
  EXPECT_EQ(journal(), (Journal{"new scene"}));
}

}  // namespace
