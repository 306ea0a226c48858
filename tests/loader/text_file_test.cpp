// Reading authored texts: only regular files, never past the cap, and a plain reason when a
// file cannot be read.
#include "loader/readers/text_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Feeds the loader's file and stream readers small inputs and checks the exact text or error
// message that comes back. The file tests go through read(), which folds success and failure into
// one string so that one comparison settles both; the stream test calls its reader directly. gtest
// builds a new fixture for each test, so files made in one are gone before the next.
class TextFile : public ::testing::Test {
 protected:
  TextFile() { fs::create_directories(folder_); }
  ~TextFile() override { fs::remove_all(folder_); }

  std::string read(const fs::path& path, std::uintmax_t cap = 100) {
    const auto text = loader::read_text_file(path, cap, "test files");
    return text ? "read: " + *text : text.error().message;
  }

  // Members are initialised before the constructor's body runs, so the path is ready for
  // create_directories. The process id keeps test programs running side by side apart.
  const fs::path folder_ =
      fs::temp_directory_path() / ("plinth_text_file_" + std::to_string(::getpid()));
};

TEST_F(TextFile, ReadsARegularFileWhole) {
  // The unnamed stream closes at the end of this statement, so the text is on disk before it is
  // read.
  std::ofstream(folder_ / "a.txt") << "wait 1s\n";
  EXPECT_EQ(read(folder_ / "a.txt"), "read: wait 1s\n");
}

TEST_F(TextFile, RefusesWhatIsNotARegularFileWithTheReason) {
#ifdef __EMSCRIPTEN__
  // Under node the file system is node's: a FIFO made here reads as an empty regular file.
  GTEST_SKIP() << "FIFOs and devices are the host's, not node's";
#endif
  ASSERT_EQ(::mkfifo((folder_ / "fifo").c_str(), 0600), 0);
  // A link may name a target that does not exist yet, so the loop can be closed by the next line.
  fs::create_symlink(folder_ / "loop_b", folder_ / "loop_a");
  fs::create_symlink(folder_ / "loop_a", folder_ / "loop_b");
  fs::create_symlink("/dev/zero", folder_ / "zero_link");
  EXPECT_EQ(read(folder_), "cannot read the file: it is a directory");
  // Nothing holds the FIFO's write end, so an ordinary blocking open would hang here.
  EXPECT_EQ(read(folder_ / "fifo"),
            "cannot read the file: it is a FIFO (a named pipe), not a regular file");
  EXPECT_EQ(read("/dev/zero"), "cannot read the file: it is a device, not a regular file");
  EXPECT_EQ(read(folder_ / "zero_link"),
            "cannot read the file: it is a device, not a regular file");
  EXPECT_EQ(read(folder_ / "loop_a"), "cannot read the file: its symbolic links form a loop");
  EXPECT_EQ(read(folder_ / "none.txt"), "cannot read the file: there is no such file");
  EXPECT_EQ(read(folder_ / "a.txt/b"), "cannot read the file: there is no such file");
}

TEST_F(TextFile, RefusesAFilePastItsCap) {
  std::ofstream(folder_ / "big.txt") << std::string(101, 'x');
  std::ofstream(folder_ / "full.txt") << std::string(100, 'x');
  // The cap is inclusive: 101 bytes are refused, 100 are read.
  EXPECT_EQ(read(folder_ / "big.txt"), "the file is 101 bytes; test files may hold at most 100");
  EXPECT_EQ(read(folder_ / "full.txt"), "read: " + std::string(100, 'x'));
}

TEST_F(TextFile, ReadsAStreamUpToItsCap) {
  std::istringstream small("note \"a\"\n");
  const auto text = loader::read_text_stream(small, 100, "scenarios");
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(*text, "note \"a\"\n");
  std::istringstream endless(std::string(5000, 'x'));
  const auto refused = loader::read_text_stream(endless, 100, "scenarios");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message,
            "the text holds more than 100 bytes; scenarios may hold at most 100");
}

}  // namespace
