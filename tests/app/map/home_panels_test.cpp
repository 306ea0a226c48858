// The home scene's consent gate: which panel each load of the scene opens on, within one run
// of the app and in a fresh one, and what accepting changes (only the flag).
#include "app/map/accept_condition.hpp"
#include "app/map/global_variables.hpp"
#include "app/map/loo.hpp"
#include "app/map/panel_manager.hpp"
#include "tests/app/map/map_fixture.hpp"

namespace {

using app::AcceptCondition;
using app::GlobalVariables;
using app::PanelManager;
using maptest::add_button;
using maptest::Binding;
using maptest::Button;
using maptest::MapTest;
using maptest::Names;
using maptest::ObjectRef;

const Names panels{"CGU", "Presentation", "Gallerie", "SculptAnim"};

/// The home scene: four panels authored as `authored_active`, the manager, and the accept,
/// next-panel and map buttons bound as a scene would bind them.
void build_home(engine::Scene& s, bool authored_active = true) {
  for (const std::string& name : panels) s.create_object(name).set_active(authored_active);
  auto& manager = s.create_object("Manager").add<PanelManager>();
  manager.panelCGU = ObjectRef(s.find("CGU"));
  manager.panelPresentation = ObjectRef(s.find("Presentation"));
  manager.panelGallerie = ObjectRef(s.find("Gallerie"));
  manager.panelSculptAnim = ObjectRef(s.find("SculptAnim"));
  s.create_object("Home").add<app::loo>();
  auto& consent = s.create_object("Consent").add<AcceptCondition>();
  add_button(s, "AcceptButton",
             {Binding::call(consent, "Accept"), Binding::set_active(*s.find("CGU"), false),
              Binding::set_active(*s.find("Presentation"), true)});
  add_button(s, "SilentAcceptButton", {Binding::call(consent, "Accept")});
  add_button(s, "MapButton", {Binding::call(manager, "LoadScene1")});
}

/// One run of the app: its own world, starting in the home scene, with the map as scene 1.
struct AppRun {
  AppRun() {
    run.add_scene("Home", [](engine::Scene& s) { build_home(s); });
    run.add_scene("Map", [](engine::Scene& s) { s.create_object("MapRoot"); });
    EXPECT_TRUE(run.world.start(0));
  }
  void press(std::string_view button) { run.get<Button>(button).press(); }
  Names shown_panels() { return maptest::shown(run.scene(), panels); }

  test::TestWorld run;
};

class HomePanels : public MapTest {
 protected:
  Names shown_panels() { return maptest::shown(w.scene(), panels); }
};

TEST_F(HomePanels, ConsentGateAcrossSceneLoadsInOneRunThenAFreshRun) {
  {
    AppRun app;
    app.run.step();
    EXPECT_EQ(app.shown_panels(), Names{"CGU"});

    // Accepting records the flag only; the scene's own binding is what moves on.
    app.press("SilentAcceptButton");
    EXPECT_TRUE(GlobalVariables::of(app.run.world).accept);
    app.run.step();
    EXPECT_EQ(app.shown_panels(), Names{"CGU"});
    app.press("AcceptButton");
    app.press("AcceptButton");
    EXPECT_TRUE(GlobalVariables::of(app.run.world).accept);
    EXPECT_EQ(app.shown_panels(), Names{"Presentation"});

    app.press("MapButton");
    EXPECT_EQ(app.run.scene().name(), "Home");  // the load happens at the end of the frame
    app.run.step();
    EXPECT_EQ(app.run.scene().name(), "Map");
    EXPECT_TRUE(GlobalVariables::of(app.run.world).accept);

    app.run.world.load_scene(0);
    app.run.step();  // loads the home scene
    app.run.step();  // its first frame
    EXPECT_EQ(app.shown_panels(), Names{"Presentation"});
    EXPECT_TRUE(app.run.log.lines().empty());
  }
  // A new start of the app is a new world: the flag begins false again in the same process.
  AppRun fresh;
  fresh.run.step();
  EXPECT_EQ(fresh.shown_panels(), Names{"CGU"});
  EXPECT_TRUE(fresh.run.log.lines().empty());
}

struct FirstFrameCase {
  std::string name;
  bool accepted;
  bool authored_active;
  Names expected;
};

class HomeFirstFrame : public MapTest, public ::testing::WithParamInterface<FirstFrameCase> {};

TEST_P(HomeFirstFrame, ShowsOnePanelByTheFlagWhateverWasAuthored) {
  const FirstFrameCase& c = GetParam();
  GlobalVariables::of(w.world).accept = c.accepted;
  w.start_with([&](engine::Scene& s) { build_home(s, c.authored_active); });
  w.step();
  EXPECT_EQ(maptest::shown(w.scene(), panels), c.expected);
  EXPECT_TRUE(w.log.lines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HomeFirstFrame,
    ::testing::Values(FirstFrameCase{"NotAcceptedAllAuthoredShown", false, true, {"CGU"}},
                      FirstFrameCase{"NotAcceptedAllAuthoredHidden", false, false, {"CGU"}},
                      FirstFrameCase{"AcceptedAllAuthoredShown", true, true, {"Presentation"}},
                      FirstFrameCase{"AcceptedAllAuthoredHidden", true, false, {"Presentation"}}),
    [](const auto& param_info) { return param_info.param.name; });

TEST_F(HomePanels, AMissingPanelIsLoggedByNameAndTheOtherPanelsStillSwitch) {
  w.start_with([](engine::Scene& s) {
    build_home(s);
    s.find("Manager")->get<PanelManager>()->panelGallerie = nullptr;
  });
  w.object("Presentation").destroy();
  w.step();
  EXPECT_EQ(shown_panels(), (Names{"CGU", "Gallerie"}));
  EXPECT_TRUE(w.log.contains(engine::LogLevel::error, "PanelManager: `panelGallerie` is not set."));
  EXPECT_TRUE(
      w.log.contains(engine::LogLevel::error, "PanelManager: `panelPresentation` is not set."));
  EXPECT_FALSE(w.object("SculptAnim").active_self());
}

TEST_F(HomePanels, ASecondManagerRemovesItselfAndTheFirstOneGoverns) {
  w.start_with([](engine::Scene& s) {
    build_home(s);
    s.create_object("Decoy");
    auto& second = s.create_object("SecondManager").add<PanelManager>();
    second.panelPresentation = ObjectRef(s.find("Decoy"));
    second.panelCGU = ObjectRef(s.find("Decoy"));
  });
  EXPECT_EQ(PanelManager::instance.get(), &w.get<PanelManager>("Manager"));
  EXPECT_EQ(w.object("SecondManager").get<PanelManager>(), nullptr);
  w.step();
  EXPECT_EQ(shown_panels(), Names{"CGU"});
  EXPECT_TRUE(w.object("Decoy").active_self());
  EXPECT_NE(w.scene().find("SecondManager"), nullptr);
  EXPECT_TRUE(w.log.lines().empty());
}

}  // namespace
