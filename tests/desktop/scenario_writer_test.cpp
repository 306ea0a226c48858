// The recording as text: merged waits, line numbers, and words that read back as written.
#include "desktop/scenario_writer.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "desktop/scenario_words.hpp"
#include "sim/scenario/scenario.hpp"

namespace {

TEST(ScenarioWriter, MergesTheFramesBetweenLinesIntoOneWait) {
  std::ostringstream out;
  desktop::ScenarioWriter w(out, 1.0 / 60.0);
  w.comment("recorded");
  EXPECT_EQ(w.next_line(), 2);
  w.frames(30);
  w.frames(60);
  EXPECT_EQ(w.next_line(), 3) << "the wait comes first";
  w.line("tap Canvas/Accept");
  w.frames(2);
  w.line("touch up 1");
  w.frames(1);
  w.finish();
  // A second finish adds nothing, since the first has already written the last wait.
  w.finish();
  EXPECT_EQ(out.str(),
            "# recorded\n"
            "wait 90 frames  # 1.500 s\n"
            "tap Canvas/Accept\n"
            "wait 2 frames\n"
            "touch up 1\n"
            "wait 1 frames\n");
}

// Paths of every awkward kind come back from the scenario reader as they went in.
TEST(ScenarioWords, PathsReadBackAsTheyWereWritten) {
  for (const std::string path : {"Canvas/Accept", "Canvas/Play Button", "Odd\"Name\\Here",
                                 "#Hash/First", "A#B.C", "Tab\there", "back\\slash"}) {
    const std::string line = "tap " + desktop::scenario_word(path);
    auto parsed = sim::parse_scenario(line, "words");
    ASSERT_TRUE(parsed.ok()) << line;
    const auto& commands = parsed->commands;
    ASSERT_EQ(commands.size(), 1u) << line;
    EXPECT_EQ(commands[0].path, path) << line;
  }
  EXPECT_EQ(desktop::scenario_word("A#B.C"), "A#B.C");
  EXPECT_EQ(desktop::scenario_number(-0.0f), "0");
  EXPECT_EQ(desktop::scenario_number(0.1f), "0.1");
  EXPECT_EQ(desktop::scenario_point({540.0f, -3.5f}), "540 -3.5");
}

}  // namespace
