// Programmer errors stop the debug and sanitizer builds at the broken precondition, naming the
// file, the line and the condition; release builds do not evaluate the condition at all.
#include "engine/core/assert.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/ref.hpp"
#include "engine/core/sequence.hpp"
#include "tests/support/test_world.hpp"

namespace {

#if PLINTH_ASSERTIONS

// Two sets of tests, of which PLINTH_ASSERTIONS picks one at build time. With assertions on, a
// table of misuses feeds one parameterized death test: each case gets a new world with a "Parent"
// object, breaks one rule, and has stderr matched against its pattern. With them off, the double
// await from that table runs to show how the program carries on, and a condition with a side
// effect shows whether it ran. Awaiter exists in both sets and supplies the sequences to await.
class Awaiter : public engine::Component {
 public:
  engine::Sequence waited;
  // Never finishes, so a sequence awaiting it stays suspended and a second await meets one that is
  // still being awaited.
  engine::Sequence Wait() {
    for (;;) co_await engine::wait_frame();
  }
  engine::Sequence Await(engine::Sequence s) { co_await s; }
  // Awaits the sequence it is, once it has been handed its own handle.
  engine::Sequence AwaitItself() {
    // A sequence starts running inside the call that creates it, before the caller can store the
    // handle. This wait postpones reading waited until the next step, when it holds the sequence
    // itself.
    co_await engine::wait_frame();
    co_await waited;
  }
};

// Adds a new component on each call, so a case calls it once and keeps the reference.
Awaiter& awaiter(test::TestWorld& w) {
  return w.object("Parent").add<Awaiter>();
}

struct Misuse {
  const char* name;
  std::function<void(test::TestWorld&)> run;
  const char* report;  // a regular expression over stderr
};

class AssertionTest : public ::testing::TestWithParam<Misuse> {};

TEST_P(AssertionTest, AbortsWithTheFileTheLineAndTheCondition) {
  // The threadsafe style runs the test binary again for the dying statement, so the world is built
  // inside that statement and lives in the child process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const Misuse& misuse = GetParam();
  EXPECT_DEATH(
      {
        test::TestWorld w;
        w.start_with([](engine::Scene& s) { s.create_object("Parent"); });
        misuse.run(w);
      },
      misuse.report);
}

// The patterns leave the line number open but spell out the asserted condition, so renaming a
// member such as children_ in an engine header means changing its pattern here.
const Misuse misuses[] = {
    {"AnEmptyRefDereferenced",
     [](test::TestWorld&) {
       engine::Ref<engine::SceneObject> never;
       (void)never->name();
     },
     R"(ref\.hpp:[0-9]+: assertion failed: target != nullptr)"},
    {"ARefToADestroyedObjectDereferenced",
     [](test::TestWorld& w) {
       // Taken while the object still exists; after destroy() it must fail on the same condition
       // as a ref that was never set.
       engine::Ref<engine::SceneObject> gone(w.object("Parent"));
       w.object("Parent").destroy();
       (void)(*gone).name();
     },
     R"(ref\.hpp:[0-9]+: assertion failed: target != nullptr)"},
    {"AChildIndexOutOfRange", [](test::TestWorld& w) { (void)w.object("Parent").child(0); },
     R"(scene_object\.hpp:[0-9]+: assertion failed: i < children_\.size\(\))"},
    {"AComponentIndexOutOfRange", [](test::TestWorld& w) { (void)w.object("Parent").component(3); },
     R"(scene_object\.hpp:[0-9]+: assertion failed: i < components_\.size\(\))"},
    {"ARootIndexOutOfRange", [](test::TestWorld& w) { (void)w.scene().root(1); },
     R"(scene\.hpp:[0-9]+: assertion failed: i < roots_\.size\(\))"},
    {"ASecondSequenceAwaitingOneThatIsAwaited",
     [](test::TestWorld& w) {
       Awaiter& a = awaiter(w);
       engine::Sequence shared = a.Wait();
       a.Await(shared);
       a.Await(shared);
     },
     R"(sequence\.cpp:[0-9]+: assertion failed: table\.lookup\(slot\) == nullptr)"},
    {"ASequenceAwaitingItself",
     [](test::TestWorld& w) {
       Awaiter& a = awaiter(w);
       a.waited = a.AwaitItself();
       w.step();
     },
     R"(sequence\.cpp:[0-9]+: assertion failed: frame != waiting\.address\(\))"},
};

INSTANTIATE_TEST_SUITE_P(Misuses, AssertionTest, ::testing::ValuesIn(misuses),
                         [](const ::testing::TestParamInfo<Misuse>& misuse) {
                           // Becomes part of the test's name, so it must be unique and hold only
                           // letters, digits and underscores.
                           return std::string(misuse.param.name);
                         });

#else

class Awaiter : public engine::Component {
 public:
  int after = 0;
  engine::Sequence Wait() {
    for (;;) co_await engine::wait_frame();
  }
  engine::Sequence Await(engine::Sequence s) {
    co_await s;
    ++after;
  }
};

TEST(Assertion, WithoutItASecondSequenceAwaitingOneThatIsAwaitedGoesOnAtOnce) {
  test::TestWorld w;
  w.start_with([](engine::Scene& s) { s.create_object("Parent").add<Awaiter>(); });
  Awaiter& a = w.get<Awaiter>("Parent");
  engine::Sequence shared = a.Wait();
  // Stays suspended because Wait() never ends, so it adds nothing to after; the 1 below comes from
  // the second call, which runs past its co_await without a step.
  a.Await(shared);
  a.Await(shared);
  EXPECT_EQ(a.after, 1);
}

TEST(Assertion, IsNotEvaluatedInReleaseBuilds) {
  int evaluated = 0;
  // Had the condition run, evaluated would be 1 and the comparison false.
  PLINTH_ASSERT(++evaluated == 0);
  EXPECT_EQ(evaluated, 0);
}

#endif

}  // namespace
