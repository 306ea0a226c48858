// Buttons: when a press runs its bindings, in what order, and what it survives; the reports of
// the input-enabled flag; cloned bindings.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/observer.hpp"
#include "tests/engine/ui_fixture.hpp"

namespace {

using engine::Binding;
using engine::Button;
using uitest::add_rect;
using uitest::journal;
using uitest::Journal;
using uitest::Probe;
using uitest::UiTest;

// Doomed is alive while the list is built and destroyed before the press, so its two entries lose
// their target after they were made. Each of them costs one error line and is skipped, and the
// entries behind it still run.
TEST_F(UiTest, PressRunsTheBindingsInOrderAndGoesOnPastAnEntryWhoseTargetIsGone) {
  w.start_with([&](engine::Scene& s) {
    auto& panel = s.create_object("Panel");
    auto& probe = s.create_object("Probe").add<Probe>();
    // Each note ends with the state of the watched panel at the moment it is written. That is how
    // the journal proves that hiding the panel takes effect between two entries, not once the list
    // is done.
    probe.watched = engine::Ref<engine::SceneObject>(panel);
    auto& doomed = s.create_object("Doomed").add<Probe>();
    auto& button = s.create_object("Button").add<Button>();
    // Doomed is aimed at twice, once through its component and once through its object, because
    // the two kinds of binding log different messages when their target is gone.
    button.on_press() = {
        Binding::call(probe, "Note", std::string("first")),
        Binding::set_active(panel, false),
        Binding::call(probe, "Note", std::string("after hiding")),
        Binding::call(doomed, "Note", std::string("never")),
        Binding::set_active(doomed.object(), true),
        Binding::call(probe, "Note", std::string("last")),
    };
  });
  w.object("Doomed").destroy();
  w.get<Button>("Button").press();

  EXPECT_EQ(journal(), (Journal{"first (shown)", "after hiding (hidden)", "last (hidden)"}));
  EXPECT_TRUE(
      w.log.contains(engine::LogLevel::error, "A binding calls Note on a component that is gone."));
  EXPECT_TRUE(w.log.contains(engine::LogLevel::error,
                             "A binding sets the active flag of a scene object that is gone."));
  EXPECT_FALSE(w.object("Panel").active_self());
}

// Each case changes one thing that must keep a press from doing anything.
struct Blocked {
  // This becomes the last part of the generated test name, so it has to be unique among the cases
  // and made of letters, digits or underscores.
  std::string name;
  // Runs on the live objects once the scene has started, so a case tests a change made during play
  // and not an authored state.
  std::function<void(engine::SceneObject& panel, Button& button)> block;
};

class ButtonBlocked : public UiTest, public ::testing::WithParamInterface<Blocked> {};

TEST_P(ButtonBlocked, APressDoesNothing) {
  w.start_with([&](engine::Scene& s) {
    auto& panel = s.create_object("Panel");
    auto& o = s.create_object("Button", &panel);
    auto& probe = o.add<Probe>();
    o.add<Button>().on_press().push_back(Binding::call(probe, "Note", std::string("pressed")));
  });
  auto& panel = w.object("Panel");
  auto& button = w.get<Button>("Panel/Button");
  GetParam().block(panel, button);
  // The query and the action are both checked, so can_press() cannot drift away from what press()
  // does.
  EXPECT_FALSE(button.can_press());
  button.press();
  // The extra frame would expose a press that was merely put off until the next step.
  w.step();
  EXPECT_TRUE(journal().empty());
  // A blocked press is an ordinary outcome and leaves no log line, unlike a binding whose target
  // is gone.
  EXPECT_TRUE(w.log.lines().empty());
}

// The lambdas take auto& so that a case can leave the argument it doesn't use unnamed. Two cases
// act on scene objects and two on the button's own flags, since either group alone must be enough
// to block.
INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonBlocked,
    ::testing::Values(Blocked{"HiddenByItsParent",
                              [](auto& panel, auto&) { panel.set_active(false); }},
                      Blocked{"HiddenItself", [](auto&, auto& b) { b.object().set_active(false); }},
                      Blocked{"InputDisabled", [](auto&, auto& b) { b.set_input_enabled(false); }},
                      Blocked{"ComponentDisabled", [](auto&, auto& b) { b.set_enabled(false); }}),
    [](const auto& param_info) { return param_info.param.name; });

TEST_F(UiTest, AButtonShownAndEnabledAgainPressesAgain) {
  w.start_with([&](engine::Scene& s) {
    auto& panel = s.create_object("Panel");
    auto& o = s.create_object("Button", &panel);
    auto& probe = o.add<Probe>();
    o.add<Button>().on_press().push_back(Binding::call(probe, "Note", std::string("pressed")));
  });
  auto& button = w.get<Button>("Panel/Button");
  // Two blocks are set at once and lifted one at a time. The first press meets both, the second
  // still meets the disabled input, and the third runs, so exactly one note shows that each block
  // holds by itself and that neither press was saved up for later.
  w.object("Panel").set_active(false);
  button.set_input_enabled(false);
  button.press();
  w.object("Panel").set_active(true);
  button.press();
  button.set_input_enabled(true);
  button.press();
  EXPECT_EQ(journal(), (Journal{"pressed"}));
}

TEST_F(UiTest, AButtonDestroyedByItsOwnBindingFinishesItsListAndIsGone) {
  w.start_with([&](engine::Scene& s) {
    auto& o = s.create_object("Button");
    // The notes go through a probe on another object, so "after" can still be written once the
    // button's own object is destroyed.
    auto& keeper = s.create_object("Keeper").add<Probe>();
    auto& button = o.add<Button>();
    button.on_press() = {
        Binding::call(keeper, "Note", std::string("before")),
        Binding::call(keeper, "Destroy", engine::Ref<engine::SceneObject>(o)),
        Binding::call(keeper, "Note", std::string("after")),
    };
  });
  // A Ref is held because the button goes away during its own press; the Ref can then be asked
  // whether its target is gone, which a plain reference could not tell.
  engine::Ref<Button> button(w.get<Button>("Button"));
  button->press();
  EXPECT_EQ(journal(), (Journal{"before", "after"}));
  // The reference reads as empty right after the press, before a step has run.
  EXPECT_TRUE(button.empty());
  w.step();
  EXPECT_EQ(w.scene().find("Button"), nullptr);
  EXPECT_TRUE(w.log.lines().empty());
}

class InputFlagWatcher : public engine::WorldObserver {
 public:
  // Joins the object's name and the new state, so a report reads "Play on" or "Play off" and the
  // list keeps the order of the calls.
  void button_input_changed(const Button& b, bool enabled) override {
    reports.push_back(b.object().name() + (enabled ? " on" : " off"));
  }
  std::vector<std::string> reports;
};

TEST_F(UiTest, OnlyChangesOfTheInputFlagOfALiveButtonAreReported) {
  InputFlagWatcher watcher;
  w.world.add_observer(watcher);
  w.start_with([&](engine::Scene& s) {
    // While the scene is built nobody is told.
    s.create_object("Play").add<Button>().set_input_enabled(false);
  });
  auto& play = w.get<Button>("Play");
  // The flag is already false from the build, so this sets nothing new. Of the four calls, the
  // second and the fourth change the value, which gives the two expected reports.
  play.set_input_enabled(false);
  play.set_input_enabled(true);
  play.set_input_enabled(true);
  play.set_input_enabled(false);
  EXPECT_EQ(watcher.reports, (std::vector<std::string>{"Play on", "Play off"}));
  EXPECT_FALSE(play.input_enabled());
  // The world belongs to the fixture and outlives this local watcher, so the watcher has to be
  // taken out before the function returns.
  w.world.remove_observer(watcher);
}

TEST_F(UiTest, ACloneOfAButtonCallsTheCopiesOfWhatItsTemplateCalled) {
  w.start_with([&](engine::Scene& s) {
    auto& tpl = s.create_template("Pin");
    auto& probe = tpl.add<Probe>();
    auto& info = s.create_object("Info", &tpl);
    auto& button = tpl.add<Button>();
    // One binding refers to a component and one to a child object, so both kinds of reference have
    // to be remapped when the template is cloned.
    button.on_press() = {Binding::call(probe, "Note", std::string("pin")),
                         Binding::set_active(info, false)};
  });
  engine::SceneObject* pin =
      w.scene().clone(*w.scene().find_template("Pin"), {0, 0, 0}, engine::identity_rotation());
  ASSERT_NE(pin, nullptr);
  const Button& button = *pin->get<Button>();
  // Stops the test here if the list was not copied, since the next lines index into it.
  ASSERT_EQ(button.on_press().size(), 2u);
  EXPECT_EQ(button.on_press()[0].target.get(), pin->get<Probe>());
  EXPECT_EQ(button.on_press()[1].object.get(), pin->find("Info"));
  pin->get<Button>()->press();
  EXPECT_EQ(journal(), (Journal{"pin"}));
  EXPECT_FALSE(pin->find("Info")->active_self());
  // The template's own child is still active, so the clone's binding did not reach back into the
  // template.
  EXPECT_TRUE(w.scene().find_template("Pin")->find("Info")->active_self());
}

}  // namespace

namespace {

TEST_F(UiTest, ButtonsPressingEachOtherInACircleStopAtTheFirstPressAgain) {
  w.start_with([&](engine::Scene& s) {
    auto& probe = s.create_object("Probe").add<Probe>();
    // Both buttons have to exist before the lists are filled, because each list refers to the
    // other button.
    auto& a = s.create_object("A").add<Button>();
    auto& b = s.create_object("B").add<Button>();
    a.on_press() = {Binding::call(probe, "Note", std::string("a")), Binding::call(b, "Press")};
    b.on_press() = {Binding::call(probe, "Note", std::string("b")), Binding::call(a, "Press"),
                    Binding::call(probe, "Note", std::string("b after"))};
  });
  w.get<Button>("A").press();
  // A notes "a" and presses B, B notes "b" and presses A, which is refused because A is still
  // running its list. B then carries on with "b after", so the refusal ends that one press and not
  // the list that asked for it.
  EXPECT_EQ(journal(), (Journal{"a", "b", "b after"}));
  EXPECT_EQ(w.log.count(engine::LogLevel::error,
                        "The button \"A\" was pressed again by its own bindings; that press is "
                        "ignored."),
            1);
  w.get<Button>("A").press();  // the circle broke cleanly: a later press runs again
  // The second round adds the same three notes to the first three. A mark left set on A after the
  // first round would keep the count at 3.
  EXPECT_EQ(journal().size(), 6u);
}

}  // namespace
