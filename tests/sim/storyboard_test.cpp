// The storyboard: each picture beside the transcript lines of its moment, and the contact sheet.
#include "sim/output/storyboard.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "sim/output/line_tap.hpp"
#include "tests/support/picture_compare.hpp"

namespace {

namespace fs = std::filesystem;

// Writes storyboards into temporary folders and reads the results back as a page and a picture; a
// last test covers the stream buffer that collects transcript lines. Shots hold pointers to
// pictures made by plain, so those pictures must outlive the call to write_storyboard. Every byte
// plain writes has the same value, alpha included.
render::Picture plain(int w, int h, std::uint8_t grey) {
  render::Picture p;
  p.width = w;
  p.height = h;
  p.rgba.assign(static_cast<std::size_t>(w * h * 4), grey);
  return p;
}

TEST(Storyboard, ShowsEachPictureBesideTheLinesOfItsMomentInOrder) {
  // The process id keeps test runs going on at the same time out of each other's folders.
  const fs::path folder =
      fs::temp_directory_path() / ("plinth_storyboard_" + std::to_string(getpid()));
  fs::create_directories(folder);
  const render::Picture small = plain(40, 60, 90);
  sim::Storyboard board;
  // The angle brackets here and the & in the address below are there to show that text is escaped
  // for HTML.
  board.title = "plinth: test <visit>";
  board.shots = {
      {"terms", "terms.png", {"  0.000  0  scene  Home", "  0.000  0  shot  terms"}, &small},
      {"map", "map.png", {"  9.000  540  shot  map"}, &small}};
  board.after = {"  9.500  570  url  mailto:a@b.example?x&y"};
  const auto written = sim::write_storyboard(folder, board);
  ASSERT_TRUE(written) << written.error().text();

  std::ifstream in(folder / "index.html");
  std::stringstream page;
  page << in.rdbuf();
  const std::string html = page.str();
  const auto terms = html.find("src=\"terms.png\"");
  const auto home = html.find("scene  Home");
  const auto map = html.find("src=\"map.png\"");
  const auto url = html.find("mailto:a@b.example?x&amp;y");
  ASSERT_NE(terms, std::string::npos);
  ASSERT_NE(map, std::string::npos);
  // Positions in the page stand for reading order: the first picture, then its lines, then the
  // next picture.
  EXPECT_LT(terms, home);
  EXPECT_LT(home, map) << "the lines of a moment come with its picture";
  EXPECT_GT(url, map) << "lines after the last picture close the page, escaped";
  EXPECT_NE(html.find("test &lt;visit&gt;"), std::string::npos);

  const render::Picture sheet = test::read_png((folder / sim::contact_sheet_file).string());
  // Two pictures 40 wide need 80, so a sheet wider than that has room for both side by side with
  // space to spare.
  EXPECT_GT(sheet.width, 2 * small.width);
  EXPECT_GT(sheet.height, small.height);
  fs::remove_all(folder);
}

// The storyboard's own files share the folder with the shots' NAME.png: none of them may be a
// name a shot can take (built-in visit has a shot "contact"), or it overwrites that picture.
TEST(Storyboard, WritesNoFileAShotCouldHaveWritten) {
  const fs::path folder =
      fs::temp_directory_path() / ("plinth_storyboard_own_" + std::to_string(getpid()));
  fs::create_directories(folder);
  const render::Picture shot = plain(40, 60, 90);
  // The shot's picture is put in place first, under the name most likely to clash, so that an
  // overwrite by write_storyboard would show.
  ASSERT_TRUE(render::write_png(shot, (folder / "contact.png").string()));
  sim::Storyboard board;
  board.title = "plinth: own files";
  board.shots = {{"contact", "contact.png", {"  1.000  60  shot  contact"}, &shot}};
  const auto written = sim::write_storyboard(folder, board);
  ASSERT_TRUE(written) << written.error().text();

  EXPECT_EQ(test::read_png((folder / "contact.png").string()).width, shot.width);
  // A shot's name is 1 to 64 letters, digits, underscores or hyphens. regex_match needs the whole
  // file name to fit, so any other character before .png puts a file out of a shot's reach.
  const std::regex shot_file("[A-Za-z0-9_-]{1,64}\\.png");
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name == "contact.png") continue;
    EXPECT_FALSE(std::regex_match(name, shot_file)) << name << " is a name a shot can take";
  }
  std::ifstream in(folder / sim::storyboard_page);
  std::stringstream page;
  page << in.rdbuf();
  // The page must link to the sheet by the name it is really written under, which the check below
  // looks for on disk.
  EXPECT_NE(page.str().find(std::string("href=\"") + sim::contact_sheet_file + "\""),
            std::string::npos);
  EXPECT_TRUE(fs::exists(folder / sim::contact_sheet_file));
  fs::remove_all(folder);
}

TEST(LineTap, PassesEverythingOnAndKeepsWholeLinesWithoutColours) {
  std::ostringstream onward;
  // The tap writes through to onward's buffer, so onward is declared first and outlives it, as the
  // tap does the stream built on it.
  sim::LineTap tap(onward.rdbuf());
  std::ostream out(&tap);
  out << "one\n\x1b[31mtwo\x1b[0m\nthr";
  out.flush();
  EXPECT_EQ(onward.str(), "one\n\x1b[31mtwo\x1b[0m\nthr");
  // "thr" has no line end yet, so it is passed on but not kept as a line.
  EXPECT_EQ(tap.lines(), (std::vector<std::string>{"one", "two"}));
}

}  // namespace
