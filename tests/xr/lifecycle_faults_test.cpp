// Lifecycle faults: code running inside the engine's hooks and callbacks destroys things around
// it (a component, its object, a sibling, a parent, the whole scene by a load) or changes the
// tracking service's subscriptions, from every place such code runs: a per-frame update, a
// button binding, a timed sequence, a sequence awaited by another, a tracking notification and
// a destruction hook. Every actor also keeps a sequence awaiting a sub-sequence, so each case
// destroys owners while a sub-sequence waits; the bystander awaits sub-sequences owned by the
// sibling. Whatever is destroyed gets its destruction hook once and then nothing: no update, no
// resume, no notification; everything else goes on. Run under the sanitizers, a slip shows as a
// report.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_types.hpp"
#include "tests/support/test_world.hpp"
#include "xr/location_tracking_service.hpp"
#include "xr/xr_types.hpp"

namespace {

using Journal = std::vector<std::string>;

enum class From { update, binding, sequence, awaited_sequence, notification, destruction_hook };

// Journals its hooks, resumes a timed sequence every frame, hears every tracking notification,
// and runs the case's action from the place the case names, once.
class Actor : public engine::Component {
 public:
  static void describe(engine::TypeBuilder<Actor>& t) { t.op("Strike", &Actor::Strike); }

  Journal* journal = nullptr;
  std::string label;
  // Set on the actor that strikes: where from, and what it does.
  bool armed = false;
  From from = From::update;
  std::function<void()> action;
  // Set on the fuse: what its destruction hook calls.
  std::function<void()> on_destroyed;
  // Set on the bystander: whose sub-sequences its awaiting sequence awaits while that one lives.
  engine::Ref<Actor> lender;

  xr::LocationTrackingService::SubscriptionId subscription = 0;

  void note(const std::string& what) { journal->push_back(label + ":" + what); }
  void Strike() {
    journal->push_back("--strike--");
    action();
  }
  void strike_if(From here) {
    if (!armed || from != here) return;
    armed = false;
    Strike();
  }

 protected:
  void on_create() override {
    note("create");
    if (auto* service = xr::LocationTrackingService::find(scene())) {
      subscription = service->subscribe(*this, [this](xr::LocationTrackingArgs) {
        note("heard");
        strike_if(From::notification);
      });
    }
    Tick();
    Nest();
  }
  void on_first_frame() override { note("first"); }
  void on_update() override {
    note("update");
    strike_if(From::update);
  }
  void on_destroy() override {
    note("destroy");
    if (on_destroyed) on_destroyed();
  }

 private:
  engine::Sequence Tick() {
    for (;;) {
      co_await engine::wait_frame();
      note("resume");
      strike_if(From::sequence);
    }
  }
  // Awaits one pulse after another: the lender's while it lives, else its own.
  engine::Sequence Nest();
};

// A sub-sequence owned by `owner`: one frame, then its one step, which may strike.
engine::Sequence pulse(Actor& owner) {
  co_await engine::wait_frame();
  owner.note("inner");
  owner.strike_if(From::awaited_sequence);
}

engine::Sequence Actor::Nest() {
  for (;;) {
    Actor* owner = lender.get();
    co_await pulse(owner ? *owner : *this);
    note("after");
  }
}

struct Fixture {
  Journal journal;
  test::TestWorld w;

  Fixture() {
    engine::register_ui_types();
    xr::register_xr_types();
    engine::Registry::shared().add<Actor>("LifecycleActor");
    w.world.set_screen_size({1000.0f, 1000.0f});
    w.add_scene("First", [this](engine::Scene& s) {
      auto& tracking = s.create_object("Tracking");
      tracking.add<xr::LocationTrackingService>();
      auto& place = s.create_object("Place", &tracking);
      place.add<xr::ARLocation>();
      place.set_active(false);
      auto& parent = s.create_object("Parent");
      add_actor(parent, "parent");
      auto& actor_object = s.create_object("Actor", &parent);
      Actor& striker = add_actor(actor_object, "actor");
      auto& rect = actor_object.add<engine::UiRect>();
      rect.set_anchor({0.0f, 0.0f});
      rect.set_pivot({0.0f, 0.0f});
      rect.set_size({100.0f, 100.0f});
      rect.set_receives_input(true);
      actor_object.add<engine::Button>().on_press().push_back(
          engine::Binding::call(striker, "Strike"));
      add_actor(s.create_object("Sibling", &parent), "sibling");
      add_actor(s.create_object("Fuse"), "fuse").on_destroyed = [this] {
        if (actor()) actor()->strike_if(From::destruction_hook);
      };
      add_actor(s.create_object("Bystander"), "bystander").lender =
          engine::Ref<Actor>(*s.find("Parent/Sibling")->get<Actor>());
    });
    w.add_scene("Next",
                [this](engine::Scene& s) { add_actor(s.create_object("Newcomer"), "newcomer"); });
    EXPECT_TRUE(w.world.start("First"));
    w.step(2);  // first frames; the service has started tracking
  }

  Actor& add_actor(engine::SceneObject& o, std::string label) {
    auto& a = o.add<Actor>();
    a.journal = &journal;
    a.label = std::move(label);
    return a;
  }
  Actor* actor() const {
    engine::SceneObject* o = w.world.scene()->find("Parent/Actor");
    return o ? o->get<Actor>() : nullptr;
  }
  xr::LocationTrackingService* service() const {
    return xr::LocationTrackingService::find(*w.world.scene());
  }
  void show_place(bool visible) {
    if (auto* s = service())
      s->set_visible(*w.world.scene()->find("Tracking/Place")->get<xr::ARLocation>(), visible);
  }
};

struct Action {
  const char* name;
  std::function<void(Fixture&, Actor&)> run;
  std::vector<std::string> destroyed = {};  // labels destroyed at once by the action
  bool loads_scene = false;
  bool service_goes = false;
  // What else must hold afterwards, given the journal after the strike.
  std::function<void(const Journal&, From)> check = nullptr;
};

Journal after_strike(const Journal& journal, const std::string& label);
int count(const Journal& entries, const std::string& what);

Actor& sibling(Fixture& f) {
  return *f.w.world.scene()->find("Parent/Sibling")->get<Actor>();
}

// Subscriptions changed from inside the same places: a removed subscriber hears nothing from
// the moment it is removed, a newcomer hears from the next notification on.
void unsubscribe_sibling(Fixture& f, Actor&) {
  f.service()->unsubscribe(sibling(f).subscription);
}
void unsubscribe_itself(Fixture& f, Actor& a) {
  f.service()->unsubscribe(a.subscription);
}
void subscribe_newcomer(Fixture& f, Actor& a) {
  f.service()->subscribe(a, [&a](xr::LocationTrackingArgs) { a.note("heard-new"); });
}
void hears_none(const Journal& j, const std::string& label) {
  EXPECT_EQ(count(after_strike(j, label), "heard"), 0) << label;
  EXPECT_GT(count(after_strike(j, label), "update"), 0) << label;
}
void newcomer_hears_from_the_next(const Journal& j, From from) {
  const int raised_after = count(after_strike(j, "bystander"), "heard");
  EXPECT_EQ(count(after_strike(j, "actor"), "heard-new"),
            raised_after - (from == From::notification ? 1 : 0));
}

// The entries of `label` after the strike.
Journal after_strike(const Journal& journal, const std::string& label) {
  Journal out;
  const auto strike = std::find(journal.begin(), journal.end(), "--strike--");
  for (auto it = strike; it != journal.end(); ++it)
    if (it->starts_with(label + ":")) out.push_back(it->substr(label.size() + 1));
  return out;
}

int count(const Journal& entries, const std::string& what) {
  return static_cast<int>(std::count(entries.begin(), entries.end(), what));
}

const std::vector<std::string> first_scene = {"parent", "actor", "sibling", "fuse", "bystander"};

class LifecycleFaults : public ::testing::TestWithParam<std::tuple<From, Action>> {};

TEST_P(LifecycleFaults, NothingDestroyedGetsAnotherHookOrResumeAndTheRestGoesOn) {
  const auto& [from, action] = GetParam();
  Fixture f;
  Actor& actor = *f.actor();
  actor.from = from;
  actor.armed = true;
  actor.action = [&f, &actor, run = action.run] { run(f, actor); };

  switch (from) {
    case From::update:
    case From::sequence:
    case From::awaited_sequence:
      f.w.step();
      break;
    case From::binding:
      f.w.world.input().press(0, {50.0f, 50.0f});
      f.w.step();
      f.w.world.input().release(0);
      f.w.step();
      break;
    case From::notification:
      f.show_place(true);
      f.w.step();
      break;
    case From::destruction_hook:
      f.w.world.scene()->find("Fuse")->destroy();
      f.w.step();
      break;
  }
  ASSERT_EQ(count(f.journal, "--strike--"), 1);
  // More notifications, updates and resumes after the strike, for whatever is still there.
  const bool shown = from == From::notification;
  f.w.step(2);
  f.show_place(!shown);
  f.w.step(2);
  f.show_place(shown);
  f.w.step(2);

  // No label is heard of after its destruction hook, and none gets the hook twice.
  for (const std::string& label : first_scene) {
    const auto first_destroy = std::find(f.journal.begin(), f.journal.end(), label + ":destroy");
    for (auto it = first_destroy; it != f.journal.end(); ++it) {
      if (it != first_destroy) {
        EXPECT_FALSE(it->starts_with(label + ":")) << *it;
      }
    }
  }
  for (const std::string& label : action.destroyed) {
    EXPECT_EQ(after_strike(f.journal, label), Journal{"destroy"}) << label;
  }
  if (action.loads_scene) {
    for (const std::string& label : first_scene) {
      if (label == "fuse" && from == From::destruction_hook) continue;  // gone before the strike
      EXPECT_EQ(count(after_strike(f.journal, label), "destroy"), 1) << label;
    }
    ASSERT_EQ(f.w.world.scene()->name(), "Next");
    EXPECT_GT(count(after_strike(f.journal, "newcomer"), "update"), 0);
  } else {
    ASSERT_EQ(f.w.world.scene()->name(), "First");
    const Journal bystander = after_strike(f.journal, "bystander");
    EXPECT_GT(count(bystander, "update"), 2);
    EXPECT_GT(count(bystander, "resume"), 2);
    // Its awaiting sequence goes on, also once the sibling that owns the awaited one is gone.
    EXPECT_GT(count(bystander, "after"), 2);
    EXPECT_GE(count(bystander, "heard"), action.service_goes ? 0 : 2);
  }
  if (action.check) action.check(f.journal, from);
  EXPECT_TRUE(f.w.log.lines().empty()) << f.w.log.lines().front().text;
}

const Action actions[] = {
    {.name = "DestroyTheComponent",
     .run = [](Fixture&, Actor& a) { a.destroy(); },
     .destroyed = {"actor"}},
    {.name = "DestroyItsObject",
     .run = [](Fixture&, Actor& a) { a.object().destroy(); },
     .destroyed = {"actor"}},
    {.name = "DestroyASibling",
     .run = [](Fixture& f, Actor&) { f.w.world.scene()->find("Parent/Sibling")->destroy(); },
     .destroyed = {"sibling"}},
    {.name = "DestroyTheParent",
     .run = [](Fixture& f, Actor&) { f.w.world.scene()->find("Parent")->destroy(); },
     .destroyed = {"parent", "actor", "sibling"}},
    {.name = "LoadAnotherScene",
     .run = [](Fixture& f, Actor&) { f.w.world.load_scene("Next"); },
     .loads_scene = true},
    {.name = "DestroyTheTrackingService",
     .run = [](Fixture& f, Actor&) { f.w.world.scene()->find("Tracking")->destroy(); },
     .service_goes = true},
    {.name = "UnsubscribeALaterSubscriber",
     .run = unsubscribe_sibling,
     .check = [](const Journal& j, From) { hears_none(j, "sibling"); }},
    {.name = "UnsubscribeItself",
     .run = unsubscribe_itself,
     .check = [](const Journal& j, From) { hears_none(j, "actor"); }},
    {.name = "SubscribeANewcomer",
     .run = subscribe_newcomer,
     .check = newcomer_hears_from_the_next},
};

std::string case_name(const ::testing::TestParamInfo<std::tuple<From, Action>>& test_case) {
  static const char* const froms[] = {"FromAnUpdate",      "FromABinding",
                                      "FromASequence",     "FromAnAwaitedSequence",
                                      "FromANotification", "FromADestructionHook"};
  return std::string(std::get<1>(test_case.param).name) +
         froms[static_cast<int>(std::get<0>(test_case.param))];
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LifecycleFaults,
    ::testing::Combine(::testing::Values(From::update, From::binding, From::sequence,
                                         From::awaited_sequence, From::notification,
                                         From::destruction_hook),
                       ::testing::ValuesIn(actions)),
    case_name);

}  // namespace
