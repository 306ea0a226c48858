// The runner's calls read their arguments as scene files read bindings' arguments, with the
// content layer's readers, and name components as scene files do ("path#Type[n]"). What the
// parser refuses never reaches the runner; what names an object is looked up as the line runs.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/world.hpp"
#include "host/register_everything.hpp"
#include "host/world_setup.hpp"
#include "sim/runner/runner.hpp"
#include "sim/scenario/scenario.hpp"
#include "tests/support/test_world.hpp"

namespace {

// Holds one field for each kind of argument the cases pass (int, float, bool and text), and for
// each field one operation that only stores its argument. A case can call the operation and read
// the field back with expect, so a value altered on the way in would show.
class Probe : public engine::Component {
 public:
  int count = 0;
  float level = 0.0f;
  bool on = false;
  std::string label;

  // Scenario lines find fields and operations by the strings given here, not by the C++ names, so
  // renaming one means changing the cases that use it.
  static void describe(engine::TypeBuilder<Probe>& t) {
    t.field("count", &Probe::count)
        .field("level", &Probe::level)
        .field("on", &Probe::on)
        .field("label", &Probe::label)
        .op("SetCount", &Probe::SetCount)
        .op("SetLevel", &Probe::SetLevel)
        .op("SetOn", &Probe::SetOn)
        .op("SetLabel", &Probe::SetLabel);
  }
  void SetCount(int n) { count = n; }
  void SetLevel(float v) { level = v; }
  void SetOn(bool b) { on = b; }
  void SetLabel(std::string s) { label = std::move(s); }
};

struct Call {
  const char* name;
  const char* lines;    // a call, and what it must have set when it is made
  const char* refusal;  // empty: the call is made
};

class RunnerCalls : public ::testing::TestWithParam<Call> {};

// A refusal may come from either of two places: from the parser, whose error text is searched and
// which ends the test before a runner exists, or from the call as it runs, where the text has to
// turn up in the transcript.
TEST_P(RunnerCalls, ReadTheirArgumentAsAFileWould) {
  host::register_everything();
  // The cases write RunnerTestProbe, the name given here; the class name Probe stands in no
  // scenario line.
  engine::Registry::shared().add<Probe>("RunnerTestProbe");
  test::TestWorld w;
  w.start_with([](engine::Scene& s) {
    s.create_object("Stage").add<Probe>();
    // Two components of one type on one object make the index matter. It counts from 0: [1] is the
    // second, [2] names nothing, and no index means the first, which is why SecondOfTwo finds 1 in
    // [1] and still 0 without an index.
    engine::SceneObject& two = s.create_object("Stage2");
    two.add<Probe>();
    two.add<Probe>();
  });
  auto parsed = sim::parse_scenario(GetParam().lines, "test.scenario");
  const std::string refusal = GetParam().refusal;
  if (!parsed) {
    EXPECT_NE(parsed.error().text().find(refusal), std::string::npos) << parsed.error().text();
    return;
  }
  std::ostringstream text;
  sim::Transcript transcript(text, sim::Format::text, false, w.world.clock().frame_step());
  sim::Runner runner(w.world, transcript);
  const sim::RunResult result = runner.run(*parsed);
  // Checked in both directions: a refused call has to fail the run as well as write its reason,
  // and a call that is made passes only if the expect lines after it hold too.
  EXPECT_EQ(result.passed(), refusal.empty()) << text.str();
  if (!refusal.empty()) {
    EXPECT_NE(text.str().find(refusal), std::string::npos) << text.str();
  }
}

// Values are not converted from one kind to another: the quoted "0.5" is a text and no float, and
// 1 is no bool. Between numbers the value decides and not the spelling: 2.0 is whole and becomes
// the int 2, while 2.5 is refused rather than rounded. 1e10 is whole but above the largest 32-bit
// int, 2147483647, and 1e39 is above the largest float, about 3.4e38.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunnerCalls,
    ::testing::Values(
        Call{"Int", "call Stage#RunnerTestProbe.SetCount 9\nexpect Stage#RunnerTestProbe.count = 9",
             ""},
        Call{"IntWrittenWithAPoint",
             "call Stage#RunnerTestProbe.SetCount 2.0\nexpect Stage#RunnerTestProbe.count = 2", ""},
        Call{"IntWithAFraction", "call Stage#RunnerTestProbe.SetCount 2.5",
             "the argument: expected a value of type int, found the number 2.5"},
        Call{"IntBeyondAnInt", "call Stage#RunnerTestProbe.SetCount 1e10",
             "the argument: expected a value of type int, found the number 10000000000"},
        Call{"Float",
             "call Stage#RunnerTestProbe.SetLevel 0.5\nexpect Stage#RunnerTestProbe.level = 0.5",
             ""},
        Call{"FloatBeyondAFloat", "call Stage#RunnerTestProbe.SetLevel 1e39",
             "the argument: expected a value of type float, found the number 1e+39"},
        Call{"NotANumber", "call Stage#RunnerTestProbe.SetLevel nan",
             "test.scenario:1:37: the call's argument: \"nan\" is not a finite number"},
        Call{"QuotedNumber", "call Stage#RunnerTestProbe.SetLevel \"0.5\"",
             "the argument: expected a value of type float, found the text \"0.5\""},
        Call{"Flag",
             "call Stage#RunnerTestProbe.SetOn true\nexpect Stage#RunnerTestProbe.on = true", ""},
        Call{"FlagAsANumber", "call Stage#RunnerTestProbe.SetOn 1",
             "the argument: expected a value of type bool, found the number 1"},
        Call{"Text",
             "call Stage#RunnerTestProbe.SetLabel \"a b\"\nexpect Stage#RunnerTestProbe.label = "
             "\"a b\"",
             ""},
        Call{"SecondOfTwo",
             "call Stage2#RunnerTestProbe[1].SetCount 1\n"
             "expect Stage2#RunnerTestProbe[1].count = 1\nexpect Stage2#RunnerTestProbe.count = 0",
             ""},
        Call{"ThirdOfTwo", "call Stage2#RunnerTestProbe[2].SetCount 1",
             "\"Stage2\" has no such RunnerTestProbe component"},
        Call{"MalformedIndex", "call Stage#RunnerTestProbe[x].SetCount 1",
             "is not a component reference"},
        Call{"NoObject", "call Nowhere#RunnerTestProbe.SetCount 1", "no object at \"Nowhere\""}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
