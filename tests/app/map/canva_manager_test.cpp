// The two-view canvas manager: the view its first frame picks, what each view operation
// touches and leaves alone, and its pin operation.
#include "app/map/canva_manager.hpp"

#include "tests/app/map/map_fixture.hpp"

namespace {

using app::CanvaManager;
using maptest::add_button;
using maptest::Binding;
using maptest::Button;
using maptest::MapTest;
using maptest::Names;
using maptest::ObjectRef;

// These are all root objects, unlike in the map scene, so hiding a canvas cannot hide a location
// along with it and each must be switched separately.
const std::vector<std::string> watched{"ArCamera",  "UICamera",  "Canva",     "CanvaMap",
                                       "CanvaInfo", "Slider",    "ImageA",    "ImageB",
                                       "LocationA", "LocationB", "Animation", "MapPanel"};

/// Every object authored as `authored_active`; the manager refers to all of them.
void build_views(engine::Scene& s, bool debug_sculpt, bool authored_active) {
  auto& m = s.create_object("Manager").add<CanvaManager>();
  // Picks the view of the first frame: true for the AR view, false for the map view.
  m.debugSculpt = debug_sculpt;
  // The return type is spelled out because a lambda without it would return the object by value
  // and not as a reference to the one in the scene.
  auto make = [&](const char* name) -> engine::SceneObject& { return s.create_object(name); };
  m.arCamera = ObjectRef(make("ArCamera"));
  m.UICamera = ObjectRef(make("UICamera"));
  m.canva = ObjectRef(make("Canva"));
  m.canvaMap = ObjectRef(make("CanvaMap"));
  m.canvaInfo = ObjectRef(make("CanvaInfo"));
  m.slider = ObjectRef(make("Slider"));
  m.imagesPanel = {ObjectRef(make("ImageA")), ObjectRef(make("ImageB"))};
  m.locations = {ObjectRef(make("LocationA")), ObjectRef(make("LocationB"))};
  m.animationPanel = ObjectRef(make("Animation"));
  m.mapPanel = ObjectRef(make("MapPanel"));
  // Runs once every object exists and gives them all the same state, so a later difference between
  // them is the manager's doing.
  for (const std::string& name : watched) s.find(name)->set_active(authored_active);
  add_button(s, "ToAr", {Binding::call(m, "PrintCanva")});
  add_button(s, "ToMap", {Binding::call(m, "PrintMap")});
  // PinCliked hides the locations, so LocationB is shown by the binding after it.
  add_button(s, "PinB",
             {Binding::call(m, "PinCliked"), Binding::set_active(*s.find("LocationB"), true)});
}

// `name` becomes the suffix of the test's name, so it has to be unique and made of letters and
// digits.
struct ViewCase {
  std::string name;
  bool debug_sculpt;
  bool authored_active;
  Names expected;
};

class FirstView : public MapTest, public ::testing::WithParamInterface<ViewCase> {};

// Each view is run from an all-shown and an all-hidden scene. What is the same in both results was
// set by the first frame; what differs, such as Animation and MapPanel, was left as authored.
TEST_P(FirstView, ShowsTheChosenViewWithEveryImagePanelAndLocationHidden) {
  const ViewCase& c = GetParam();
  w.start_with([&](engine::Scene& s) { build_views(s, c.debug_sculpt, c.authored_active); });
  w.step();
  EXPECT_EQ(maptest::shown(w.scene(), watched), c.expected);
  EXPECT_TRUE(w.log.lines().empty());
}

// The panels no operation reads keep their authored state; so does the slider in the map view.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirstView,
    ::testing::Values(ViewCase{"ArViewAllAuthoredShown",
                               true,
                               true,
                               {"ArCamera", "Canva", "Slider", "Animation", "MapPanel"}},
                      ViewCase{
                          "ArViewAllAuthoredHidden", true, false, {"ArCamera", "Canva", "Slider"}},
                      ViewCase{"MapViewAllAuthoredShown",
                               false,
                               true,
                               {"UICamera", "CanvaMap", "Slider", "Animation", "MapPanel"}},
                      ViewCase{"MapViewAllAuthoredHidden", false, false, {"UICamera", "CanvaMap"}}),
    [](const auto& param_info) { return param_info.param.name; });

TEST_F(MapTest, ViewSwitchesAndPinPressesTouchOnlyTheirOwnObjects) {
  // Starts in the map view with everything authored hidden, so whatever is shown later was
  // switched on by an operation or by the test itself.
  w.start_with([](engine::Scene& s) { build_views(s, false, false); });
  w.step();
  auto press = [&](std::string_view b) { w.get<Button>(b).press(); };
  auto state = [&] { return maptest::shown(w.scene(), watched); };

  press("PinB");
  // The pin adds the info canvas and its location to the map view without hiding CanvaMap.
  EXPECT_EQ(state(), (Names{"UICamera", "CanvaMap", "CanvaInfo", "LocationB"}));

  // The AR view leaves the open location and the image panels as they are.
  w.object("ImageA").set_active(true);
  press("ToAr");
  // CanvaInfo goes away with the map view, yet LocationB stays on, because switching to the AR
  // view does not go through the locations.
  EXPECT_EQ(state(), (Names{"ArCamera", "Canva", "Slider", "ImageA", "LocationB"}));

  // The pin operation leaves the view's canvases and cameras alone.
  press("PinB");
  EXPECT_EQ(state(), (Names{"ArCamera", "Canva", "CanvaInfo", "Slider", "ImageA", "LocationB"}));

  // The map view hides the locations but leaves the slider and the image panels.
  press("ToMap");
  // The slider is still shown from the AR view: the map view does not switch it either way,
  // whereas LocationB and CanvaInfo are now hidden.
  EXPECT_EQ(state(), (Names{"UICamera", "CanvaMap", "Slider", "ImageA"}));
  EXPECT_TRUE(w.log.lines().empty());
}

TEST_F(MapTest, AMissingCameraIsLoggedByNameAndTheViewStillSwitches) {
  w.start_with([](engine::Scene& s) {
    build_views(s, true, true);
    // Everything is authored shown, so the camera that can no longer be reached stays on. That
    // UICamera and CanvaMap are hidden proves the other steps ran after the fault.
    s.find("Manager")->get<CanvaManager>()->arCamera = nullptr;
  });
  w.step();
  EXPECT_EQ(w.log.lines(), (std::vector<engine::LogLine>{
                               {engine::LogLevel::error, "CanvaManager: `arCamera` is not set."}}));
  EXPECT_EQ(maptest::shown(w.scene(), watched),
            (Names{"ArCamera", "Canva", "Slider", "Animation", "MapPanel"}));
}

TEST_F(MapTest, ASecondCanvaManagerRemovesItsOwnComponent) {
  w.start_with([](engine::Scene& s) {
    build_views(s, false, true);
    auto& second = s.create_object("Second").add<CanvaManager>();
    // The second manager asks for the AR view and holds the real AR camera. Had it acted, ArCamera
    // would be shown; hidden, with CanvaMap shown, it reflects the first manager's map view alone.
    second.debugSculpt = true;
    second.arCamera = ObjectRef(s.find("ArCamera"));
  });
  EXPECT_EQ(w.object("Second").get<CanvaManager>(), nullptr);
  w.step();
  EXPECT_FALSE(w.object("ArCamera").active_self());
  EXPECT_TRUE(w.object("CanvaMap").active_self());
}

}  // namespace
