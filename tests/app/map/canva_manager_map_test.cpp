// The map scene's canvases: the first frame, the two states through pin presses as the scene's
// bindings drive them, and the loading of sculpture scenes.
#include "app/map/canva_manager_map.hpp"

#include "tests/app/map/map_fixture.hpp"

namespace {

using app::CanvaManagerMap;
using maptest::add_button;
using maptest::Binding;
using maptest::Button;
using maptest::MapTest;
using maptest::Names;
using maptest::ObjectRef;

// Paths to look up; the results carry only the last part of each, such as "LocationA". The
// expected lists are written in this order.
const std::vector<std::string> watched{"CanvaMap", "CanvaInfo", "CanvaInfo/LocationA",
                                       "CanvaInfo/LocationB", "CanvaInfo/LocationC"};

/// The map scene as authored carelessly: map hidden, info and two locations shown. Each pin
/// is bound as the scene must bind it: PinCliked first, then its own location.
void build_map(engine::Scene& s) {
  auto& map = s.create_object("CanvaMap");
  auto& info = s.create_object("CanvaInfo");
  auto& manager = s.create_object("Manager").add<CanvaManagerMap>();
  manager.canvaMap = ObjectRef(map);
  manager.canvaInfo = ObjectRef(info);
  manager.mapPanel = ObjectRef(s.create_object("MapPanel", &map));
  for (const char* name : {"LocationA", "LocationB", "LocationC"}) {
    auto& location = s.create_object(name, &info);
    // The list order gives the entry numbers that appear in the log: LocationA is 0, LocationB 1,
    // LocationC 2.
    manager.locations.emplace_back(location);
    // Bindings run in the order listed. PinCliked shows the info canvas and hides every location,
    // so the pin's own location has to be shown after it.
    add_button(s, std::string("Pin") + name,
               {Binding::call(manager, "PinCliked"), Binding::set_active(location, true)}, &map);
  }
  add_button(s, "Back", {Binding::call(manager, "PrintMap")}, &info);
  // Index 2 is SculptA, because the fixture adds Home, Map, SculptA and SculptB as 0 to 3. The 9
  // used further down lies outside that list.
  add_button(s, "OpenByIndex", {Binding::call(manager, "LoadSculpt", 2)}, &info);
  add_button(s, "OpenByName",
             {Binding::call(manager, "LoadSculptWithName", std::string("SculptB"))}, &info);
  add_button(s, "OpenMissingIndex", {Binding::call(manager, "LoadSculpt", 9)}, &info);
  add_button(s, "OpenMissingName",
             {Binding::call(manager, "LoadSculptWithName", std::string("Nowhere"))}, &info);
  // Done last, once the pins and panel exist beneath the map, so the first frame has to show the
  // map and hide the info canvas and two locations to reach its opening state.
  map.set_active(false);
  s.find("CanvaInfo/LocationB")->set_active(false);
}

class MapScene : public MapTest {
 protected:
  MapScene() {
    // Scenes are numbered in the order they are added. Home takes 0, so the map's index is 1 and
    // cannot be mistaken for a default of 0.
    w.add_scene("Home", [](engine::Scene& s) { s.create_object("HomeRoot"); });
    map = w.add_scene("Map", build_map);
    w.add_scene("SculptA", [](engine::Scene& s) { s.create_object("SculptARoot"); });
    w.add_scene("SculptB", [](engine::Scene& s) { s.create_object("SculptBRoot"); });
    EXPECT_TRUE(w.world.start(map));
    // Runs the first frame, so each test begins with the opening state already set.
    w.step();
  }

  Names state() { return maptest::shown(w.scene(), watched); }
  void press(std::string_view button) { w.get<Button>(button).press(); }

  int map = 0;
};

TEST_F(MapScene, OpensOnTheMapWhateverWasAuthored) {
  EXPECT_EQ(state(), Names{"CanvaMap"});
  EXPECT_TRUE(w.object("CanvaMap/MapPanel").active_self());
  EXPECT_TRUE(w.log.lines().empty());
}

TEST_F(MapScene, PinPressesOpenOneLocationAtATimeAndBackReturnsToTheMap) {
  press("CanvaMap/PinLocationA");
  EXPECT_EQ(state(), (Names{"CanvaMap", "CanvaInfo", "LocationA"}));
  press("CanvaMap/PinLocationB");
  EXPECT_EQ(state(), (Names{"CanvaMap", "CanvaInfo", "LocationB"}));
  // A second press on the same pin hides LocationB and shows it again within the press, so the
  // result is the same and the pin does not act as a toggle.
  press("CanvaMap/PinLocationB");
  EXPECT_EQ(state(), (Names{"CanvaMap", "CanvaInfo", "LocationB"}));
  press("CanvaInfo/Back");
  EXPECT_EQ(state(), Names{"CanvaMap"});
  press("CanvaMap/PinLocationC");
  // A frame is run before the check to show that the opening state is set once and not restored on
  // every update.
  w.step();
  EXPECT_EQ(state(), (Names{"CanvaMap", "CanvaInfo", "LocationC"}));
  EXPECT_TRUE(w.log.lines().empty());
}

TEST_F(MapScene, APinBoundInTheWrongOrderLeavesItsLocationHidden) {
  auto& manager = w.get<CanvaManagerMap>("Manager");
  // The location is shown first and PinCliked then hides it with all the others, which leaves an
  // info canvas without a location.
  Button& wrong = maptest::add_button(w.scene(), "WrongPin",
                                      {Binding::set_active(w.object("CanvaInfo/LocationA"), true),
                                       Binding::call(manager, "PinCliked")});
  wrong.press();
  EXPECT_EQ(state(), (Names{"CanvaMap", "CanvaInfo"}));
}

TEST_F(MapScene, LoadSculptOpensTheSceneOfThatIndexAndTheMapAgainRegistersItsOwnManager) {
  press("CanvaMap/PinLocationA");
  press("CanvaInfo/OpenByIndex");
  // The press only asks for the scene; the change is carried out during the next frame.
  w.step();
  EXPECT_EQ(w.scene().name(), "SculptA");
  // The manager went away with its scene and the slot reads empty, which is what lets the manager
  // of a reloaded map register instead of giving way as a duplicate.
  EXPECT_FALSE(CanvaManagerMap::instance);

  w.world.load_scene(map);
  w.step();
  EXPECT_EQ(CanvaManagerMap::instance.get(), &w.get<CanvaManagerMap>("Manager"));
  // The new manager is registered after the frame that loads the scene; the opening state is
  // checked one frame later.
  w.step();
  EXPECT_EQ(state(), Names{"CanvaMap"});
}

TEST_F(MapScene, LoadSculptWithNameOpensTheSceneOfThatName) {
  press("CanvaMap/PinLocationB");
  press("CanvaInfo/OpenByName");
  w.step();
  EXPECT_EQ(w.scene().name(), "SculptB");
  EXPECT_TRUE(w.log.lines().empty());
}

TEST_F(MapScene, AnUnknownSceneIsTheLoadersLoggedErrorAndTheMapStays) {
  press("CanvaMap/PinLocationC");
  // Both failing requests are made before a single frame, and the log must hold one line for each,
  // in the order pressed, with the open location untouched.
  press("CanvaInfo/OpenMissingIndex");
  press("CanvaInfo/OpenMissingName");
  w.step();
  EXPECT_EQ(w.scene().name(), "Map");
  EXPECT_EQ(state(), (Names{"CanvaMap", "CanvaInfo", "LocationC"}));
  EXPECT_EQ(w.log.lines(),
            (std::vector<engine::LogLine>{
                {engine::LogLevel::error,
                 "Cannot load scene 9: the build list has no scene with that index."},
                {engine::LogLevel::error,
                 "Cannot load scene \"Nowhere\": the build list has no scene of that name."}}));
  // Still working: the next valid request is carried out.
  press("CanvaInfo/OpenByName");
  w.step();
  EXPECT_EQ(w.scene().name(), "SculptB");
}

TEST_F(MapTest, PinClikedWithNoLocationsOnlyShowsTheInfoCanvas) {
  w.start_with([](engine::Scene& s) {
    auto& manager = s.create_object("Manager").add<CanvaManagerMap>();
    manager.canvaMap = ObjectRef(s.create_object("CanvaMap"));
    manager.canvaInfo = ObjectRef(s.create_object("CanvaInfo"));
    s.create_object("Other");
  });
  w.step();
  // The map is hidden by hand to show that PinCliked does not bring it back; it only adds the info
  // canvas. `mapPanel` is left unset, and the empty log shows that this is not reported.
  w.object("CanvaMap").set_active(false);
  w.get<CanvaManagerMap>("Manager").PinCliked();
  EXPECT_EQ(maptest::shown(w.scene(), {"CanvaMap", "CanvaInfo", "Other"}),
            (Names{"CanvaInfo", "Other"}));
  EXPECT_TRUE(w.log.lines().empty());
}

TEST_F(MapTest, ASecondMapManagerRemovesItsOwnComponentAndTheFirstOneGoverns) {
  w.start_with([](engine::Scene& s) {
    build_map(s);
    auto& decoy = s.create_object("Decoy");
    auto& second = s.create_object("SecondManager").add<CanvaManagerMap>();
    // Both of the second manager's canvases point at a hidden decoy. If that manager ever set its
    // opening state, it would show the decoy as its map or hide it as its info canvas, and
    // CanvaMap's state would not depend on it.
    second.canvaMap = ObjectRef(decoy);
    second.canvaInfo = ObjectRef(decoy);
    decoy.set_active(false);
  });
  ASSERT_NE(w.scene().find("SecondManager"), nullptr);
  // Only the component is removed, and that has happened by the time the scene has started; the
  // object itself outlasts the next frame too.
  EXPECT_EQ(w.object("SecondManager").get<CanvaManagerMap>(), nullptr);
  EXPECT_EQ(CanvaManagerMap::instance.get(), &w.get<CanvaManagerMap>("Manager"));
  w.step();
  EXPECT_NE(w.scene().find("SecondManager"), nullptr);
  EXPECT_EQ(maptest::shown(w.scene(), watched), Names{"CanvaMap"});
  EXPECT_FALSE(w.object("Decoy").active_self());
}

TEST_F(MapTest, MissingReferencesAreLoggedByNameAndTheOtherStepsStillRun) {
  w.start_with([](engine::Scene& s) {
    build_map(s);
    auto& manager = *s.find("Manager")->get<CanvaManagerMap>();
    manager.canvaInfo = nullptr;
    // The gap goes in at index 1, so the list becomes LocationA, empty, LocationB, LocationC, and
    // LocationC moves to entry 3.
    manager.locations.insert(manager.locations.begin() + 1, ObjectRef());
  });
  // Destroyed before the first frame, so entry 3 refers to an object that is gone. The manager
  // reports it in the same words as an entry that was never set.
  w.object("CanvaInfo/LocationC").destroy();
  w.step();
  EXPECT_EQ(w.log.lines(),
            (std::vector<engine::LogLine>{
                {engine::LogLevel::error, "CanvaManagerMap: `canvaInfo` is not set."},
                {engine::LogLevel::error, "CanvaManagerMap: `locations` entry 1 is not set."},
                {engine::LogLevel::error, "CanvaManagerMap: `locations` entry 3 is not set."}}));
  // The map still opens with every remaining location hidden.
  EXPECT_EQ(maptest::shown(w.scene(), watched), (Names{"CanvaMap", "CanvaInfo"}));

  // The press meets the same faults: skipped again, but each was reported once already.
  w.log.clear();
  w.get<Button>("CanvaMap/PinLocationA").press();
  EXPECT_EQ(maptest::shown(w.scene(), watched), (Names{"CanvaMap", "CanvaInfo", "LocationA"}));
  EXPECT_TRUE(w.log.lines().empty());
}

}  // namespace
