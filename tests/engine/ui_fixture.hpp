// What the UI tests share: a world with the UI types registered, a probe whose bindable
// operations write to a journal, a drag receiver that records its events, and finger helpers.
#pragma once

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/registry.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/progress_bar.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_types.hpp"
#include "tests/support/test_world.hpp"

namespace uitest {

using Journal = std::vector<std::string>;

inline Journal& journal() {
  static Journal j;
  return j;
}

/// Bindable operations that leave a trace, for checking what a press ran and in which order.
class Probe : public engine::Component {
 public:
  static void describe(engine::TypeBuilder<Probe>& t) {
    t.setting("watched", &Probe::watched)
        .op("Note", &Probe::note)
        .op("Destroy", &Probe::destroy_object);
  }

  /// Writes the text, followed by the watched object's active flag when one is watched.
  void note(std::string text) {
    if (engine::SceneObject* o = watched.get()) text += o->active_self() ? " (shown)" : " (hidden)";
    journal().push_back(text);
  }
  void destroy_object(engine::Ref<engine::SceneObject> target) {
    if (engine::SceneObject* o = target.get()) o->destroy();
  }

  engine::Ref<engine::SceneObject> watched;
};

/// Records every drag event it gets as "label drag (x, y)" or "label end (x, y)".
class DragProbe : public engine::Component, public engine::DragReceiver {
 public:
  static void describe(engine::TypeBuilder<DragProbe>&) {}

  void on_drag(engine::Vec2 p) override {
    journal().push_back(fmt::format("{} drag ({}, {})", label, p.x, p.y));
    if (destroy_on_drag) object().destroy();
  }
  void on_drag_end(engine::Vec2 p) override {
    journal().push_back(fmt::format("{} end ({}, {})", label, p.x, p.y));
  }

  std::string label = "drag";
  bool destroy_on_drag = false;
};

/// A rect with its corner at `min` (anchor and pivot bottom-left) under `parent` or the screen.
inline engine::UiRect& add_rect(engine::SceneObject& o, engine::Vec2 min, engine::Vec2 size,
                                bool receives_input = true) {
  auto& r = o.add<engine::UiRect>();
  r.set_anchor({0.0f, 0.0f});
  r.set_pivot({0.0f, 0.0f});
  r.set_anchored_position(min);
  r.set_size(size);
  r.set_receives_input(receives_input);
  return r;
}

/// A rect that receives input with a button whose press notes `text`.
inline engine::Button& add_button(engine::SceneObject& o, engine::Vec2 min, engine::Vec2 size,
                                  std::string text) {
  add_rect(o, min, size);
  auto& probe = o.add<Probe>();
  auto& button = o.add<engine::Button>();
  button.on_press().push_back(engine::Binding::call(probe, "Note", std::move(text)));
  return button;
}

class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    engine::register_ui_types();
    engine::Registry::shared().add<Probe>("UiTestProbe");
    engine::Registry::shared().add<DragProbe>("UiTestDragProbe");
    journal().clear();
    w.world.set_screen_size({1000.0f, 1000.0f});
  }

  engine::Input& input() { return w.world.input(); }

  /// Press and release at one point, a frame each.
  void tap(engine::Vec2 p, int finger = 0) {
    input().press(finger, p);
    w.step();
    input().release(finger);
    w.step();
  }

  test::TestWorld w;
};

}  // namespace uitest
