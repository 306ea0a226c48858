// The one policy for authoring faults: logged once per component and fault, the step skipped.
#include "app/common/authoring_faults.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "app/common/authored_objects.hpp"
#include "engine/core/registry.hpp"
#include "tests/support/test_world.hpp"

namespace {

using engine::LogLevel;
using engine::LogLine;

// Drives the fault policy through a small component whose two methods pass an object reference and
// a list to the shared helpers, together with the component's own fault record. That record is
// bound to its owner, so what was already reported is remembered per component, and the fixture
// builds two of them to show it. The tests mostly compare the whole log, so a surplus line fails
// too.
class Panels : public engine::Component {
 public:
  static void describe(engine::TypeBuilder<Panels>&) {}
  app::ObjectRef panel;
  app::ObjectList list;
  app::AuthoringFaults faults{*this};
  void Show() { app::authored::set_active(faults, panel, "panel", true); }
  void HideAll() { app::authored::deactivate_all(faults, list, "list"); }
};

struct Fixture {
  test::TestWorld w;
  Panels* first = nullptr;
  Panels* second = nullptr;
  // The pointers are filled in while the scene is built and do not own the components, so they are
  // usable only while the world lives.
  Fixture() {
    engine::Registry::shared().add<Panels>("Panels");
    w.start_with([this](engine::Scene& s) {
      auto& shown = s.create_object("Shown");
      shown.set_active(false);
      first = &s.create_object("First").add<Panels>();
      second = &s.create_object("Second").add<Panels>();
      // Entry 0 is set and entries 1 and 2 are empty, so hiding the list must report exactly
      // indices 1 and 2. Both panels stay unset.
      first->list = {app::ObjectRef(shown), app::ObjectRef(), app::ObjectRef()};
    });
  }
};

TEST(AuthoringFaults, EachFaultIsLoggedOncePerComponentAndTheStepIsSkippedEveryTime) {
  Fixture f;
  f.first->Show();
  f.first->Show();
  f.second->Show();  // another component: its own report
  f.first->HideAll();
  f.first->HideAll();
  // Five calls leave four lines: one per component for the panel, then two for the list. The
  // repeats add none.
  EXPECT_EQ(f.w.log.lines(),
            (std::vector<LogLine>{{LogLevel::error, "Panels: `panel` is not set."},
                                  {LogLevel::error, "Panels: `panel` is not set."},
                                  {LogLevel::error, "Panels: `list` entry 1 is not set."},
                                  {LogLevel::error, "Panels: `list` entry 2 is not set."}}));

  // Set now: the step runs; the fault, reported already, stays quiet if it comes back.
  f.first->panel = app::ObjectRef(f.w.object("Shown"));
  f.first->Show();
  EXPECT_TRUE(f.w.object("Shown").active_self());
  // The reference now names a destroyed object, so the step fails again, and the count stays at
  // the four lines above.
  f.w.object("Shown").destroy();
  f.first->Show();
  EXPECT_EQ(f.w.log.lines().size(), 4u);
}

TEST(AuthoringFaults, ReportsAtTheLevelTheFaultNamesAndRequireGivesTheTarget) {
  Fixture f;
  f.first->faults.report("Panels: a warning.", LogLevel::warning);
  f.first->faults.report("Panels: a warning.", LogLevel::warning);
  EXPECT_EQ(f.w.log.lines(), (std::vector<LogLine>{{LogLevel::warning, "Panels: a warning."}}));

  const app::ObjectRef set(f.w.object("Shown"));
  // The result is the target itself or null, so a caller can test it and skip its step.
  EXPECT_EQ(f.first->faults.require(set, "set"), &f.w.object("Shown"));
  EXPECT_EQ(f.first->faults.require(app::ObjectRef(), "unset"), nullptr);
  EXPECT_TRUE(f.w.log.contains(LogLevel::error, "Panels: `unset` is not set."));
}

}  // namespace
