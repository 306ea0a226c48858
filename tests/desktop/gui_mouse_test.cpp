// The inspector's pointer: events that came between two frames reach the widgets one press or
// release a frame, each after a frame with the pointer already where it happens.
#include "desktop/gui_mouse.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using desktop::GuiMouse;

struct Event {
  int button;  // -1: a move
  bool down;
  float x;
  float y;
};

Event motion(float x, float y) {
  return {-1, false, x, y};
}

Event button(bool down, float x, float y) {
  return {0, down, x, y};
}

void give(GuiMouse& mouse, const Event& e) {
  if (e.button < 0)
    mouse.move(e.x, e.y);
  else
    mouse.button(e.button, e.down, e.x, e.y);
}

// "x,y" and the left button, frame by frame, until nothing is pending.
std::vector<std::string> frames(GuiMouse& mouse) {
  std::vector<std::string> seen;
  do {
    const GuiMouse::Pointer p = mouse.step();
    seen.push_back(std::to_string(static_cast<int>(p.x)) + "," +
                   std::to_string(static_cast<int>(p.y)) + (p.down[0] ? " down" : " up"));
  } while (mouse.pending() && seen.size() < 20);
  return seen;
}

TEST(GuiMouse, AClickWithTheMoveToItIsSpreadOverAFrameEach) {
  struct Case {
    std::string name;
    std::vector<Event> events;  // all between two frames
    std::vector<std::string> frames;
  };
  const std::vector<Case> cases = {
      {"MoveThenClick",
       {motion(50, 60), motion(100, 20), button(true, 100, 20), button(false, 100, 20)},
       {"100,20 up", "100,20 down", "100,20 up"}},
      {"ClickWhereThePointerRests",
       {button(true, 0, 0), button(false, 0, 0)},
       {"0,0 down", "0,0 up"}},
      {"DragPressMovesRelease",
       {button(true, 10, 10), motion(20, 10), motion(30, 10), button(false, 30, 10)},
       {"10,10 up", "10,10 down", "30,10 down", "30,10 up"}},
      {"TwoClicksApart",
       {button(true, 10, 10), button(false, 10, 10), motion(40, 10), button(true, 40, 10),
        button(false, 40, 10)},
       {"10,10 up", "10,10 down", "10,10 up", "40,10 up", "40,10 down", "40,10 up"}},
  };
  for (const Case& c : cases) {
    GuiMouse mouse;
    mouse.move(0.0f, 0.0f);
    mouse.step();  // the pointer rests at the corner
    for (const Event& e : c.events) give(mouse, e);
    EXPECT_EQ(frames(mouse), c.frames) << c.name;
    EXPECT_FALSE(mouse.pending()) << c.name;
  }
}

TEST(GuiMouse, OtherButtonsAreLeftOutAndLeavingTakesThePointerOff) {
  GuiMouse mouse;
  mouse.button(3, true, 5.0f, 5.0f);
  mouse.button(-1, true, 5.0f, 5.0f);
  EXPECT_FALSE(mouse.pending());
  mouse.button(1, true, 5.0f, 5.0f);
  mouse.step();  // to (5, 5) first
  EXPECT_TRUE(mouse.step().down[1]);
  mouse.leave();
  EXPECT_EQ(mouse.step().x, GuiMouse::off);
}

}  // namespace
