// A run as the command line makes it: a scene file refused while a scenario runs is a content
// error (status 2, reported as file: message), not a failed expectation nor a success.
#include "sim/command_line/run_command.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/register_everything.hpp"
#include "host/world_setup.hpp"
#include "sim/command_line/prepared_scenario.hpp"
#include "sim/scenario/limits.hpp"

namespace {

namespace fs = std::filesystem;

// Gives each test a small content folder on disk with two valid scenes, and collects what the run
// prints in two streams. The folder is named by process id so that test processes running side by
// side do not share it.
class RunCommand : public ::testing::Test {
 protected:
  RunCommand() {
    host::register_everything();
    // Makes the content folder as well as `scenes` inside it; the writes below need both, as an
    // ofstream creates no folders.
    fs::create_directories(folder_ / "scenes");
    write("build_list.json", R"({"scenes": [{"name": "Home", "file": "scenes/home.scene.json"},
                                           {"name": "Other", "file": "scenes/other.scene.json"}]})");
    write("scenes/home.scene.json", R"({"objects": [{"name": "A"}]})");
    write("scenes/other.scene.json", R"({"objects": [{"name": "B"}]})");
    line_.content = folder_;
  }
  // Runs after a failed ASSERT too, since that only leaves the test body.
  ~RunCommand() override { fs::remove_all(folder_); }

  // Replaces a file that already exists, which lets a test change a scene after it has been
  // checked.
  void write(const std::string& name, const std::string& text) {
    std::ofstream(folder_ / name, std::ios::binary) << text;
  }

  const fs::path folder_ =
      fs::temp_directory_path() / ("plinth_run_command_" + std::to_string(::getpid()));
  sim::CommandLine line_;
  std::ostringstream out_;
  std::ostringstream err_;
  sim::Reporter reporter_{out_, err_, sim::Format::text};
};

TEST_F(RunCommand, ASceneFileRefusedDuringTheRunIsAContentError) {
  sim::ContentCache cache;
  engine::Errors errors;
  auto prepared =
      sim::prepare_scenario("load Other\nexpect shown B", "v.scenario", line_, cache, errors);
  ASSERT_TRUE(prepared) << errors.front().text();
  // The file changes after the check and before the scenario loads it.
  write("scenes/other.scene.json", R"({"objects": [{"name": )");
  EXPECT_EQ(sim::run_prepared({*prepared}, line_, out_, reporter_), sim::exit_bad_input);
  const std::string file = (folder_ / "scenes/other.scene.json").generic_string();
  // The broken text is 22 characters long, counting its last space, so column 23 is where the
  // input ends and a value was due.
  EXPECT_NE(err_.str().find(file + ":1:23: not valid JSON"), std::string::npos) << err_.str();
  EXPECT_NE(err_.str().find("plinth: v.scenario: a scene file was refused while the scenario ran"),
            std::string::npos)
      << err_.str();
  // The run stopped there: the expectation after the load was never looked at.
  EXPECT_EQ(out_.str().find("failed"), std::string::npos) << out_.str();
}

TEST_F(RunCommand, TheCommandLineOverridesTheScenariosOwnSettings) {
  sim::ContentCache cache;
  engine::Errors errors;
  // Only the frame rate is set on the command line, so 30 beats the scenario's 20 while the seed
  // and screen size come through from the scenario.
  line_.fps = 30;
  auto prepared = sim::prepare_scenario("seed 9\nfps 20\nscreen 100x200\nwait 1s", "v.scenario",
                                        line_, cache, errors);
  ASSERT_TRUE(prepared);
  EXPECT_EQ(prepared->options.seed, 9u);
  EXPECT_EQ(prepared->options.fps, 30.0);
  EXPECT_EQ(prepared->options.screen_width, 100.0f);
  EXPECT_EQ(prepared->options.screen_height, 200.0f);
}

TEST_F(RunCommand, AScenarioNamesItsContentRelativeToItself) {
  const fs::path scenario = folder_ / "visits" / "v.scenario";
  // No content folder is set here, so the scenario's own "../c" decides.
  sim::CommandLine bare;
  const auto found = sim::content_folder_for(
      scenario.generic_string(), sim::ScenarioSettings{{}, {}, {}, {}, "../c", 1}, bare);
  ASSERT_TRUE(found) << found.error().message;
  // Paths compare piece by piece without resolving "..", so the answer must keep it unresolved.
  // Neither `visits` nor `c` is created, so the lookup cannot depend on their being there.
  EXPECT_EQ(*found, folder_ / "visits" / "../c");
}

}  // namespace

namespace {

TEST(RunCommandLimits, AScenarioPastItsSizeIsRefusedBeforeAnythingRuns) {
  host::register_everything();
  const fs::path file =
      fs::temp_directory_path() / ("plinth_big_" + std::to_string(::getpid()) + ".scenario");
  {
    // The inner block closes the stream, so the whole file is on disk before run_command reads it.
    std::ofstream out(file, std::ios::binary);
    const std::string line = "wait 1 frame\n";
    // Running while `written` is still at the limit makes the file end past it: 322639 lines of 13
    // bytes are 4194307 bytes, 3 more than 4194304.
    for (std::uintmax_t written = 0; written <= sim::limits::scenario_bytes; written += line.size())
      out << line;
  }
  std::ostringstream out;
  std::ostringstream err;
  sim::Reporter reporter(out, err, sim::Format::text);
  EXPECT_EQ(sim::run_command({file.generic_string()}, sim::CommandLine{}, out, reporter),
            sim::exit_bad_input);
  fs::remove(file);
  EXPECT_NE(err.str().find("scenarios may hold at most 4194304"), std::string::npos) << err.str();
  // An empty output stream shows that no transcript was begun.
  EXPECT_TRUE(out.str().empty());
}

}  // namespace
