// Files a model names by URI: read from the model's folder only, through links that stay in
// it, under the model file's cap, and refused with nothing said about a file outside.
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "loader/readers/model_file.hpp"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

// A model folder (models/) in a temporary folder that also holds a file outside it.
class ModelUri : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run side by side in separate folders.
    root_ =
        fs::temp_directory_path() / ("plinth_model_uri_" + std::to_string(getpid()) + "_" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was killed may have left this folder behind, and create_symlink and mkfifo fail
    // on a name that exists.
    fs::remove_all(root_);
    fs::create_directories(folder() / "sub dir");
    // The size is chosen to be recognised: IsRefusedWithoutReadingIt looks for 1221 in the
    // message, where it would show that the file had been examined.
    write(root_ / "outside.bin", std::string(1221, 'x'));
    write(folder() / "tri.bin", triangle());
    write(folder() / "sub dir" / "tri.bin", triangle());
  }
  // remove_all deletes a symbolic link itself and not what it points to, so the link named "up"
  // does not lead it astray.
  void TearDown() override { fs::remove_all(root_); }

  fs::path folder() const { return root_ / "models"; }

  // Three corners of three floats, 9 x 4 = 36 bytes: the byteLength that import writes for the
  // buffer and its view.
  static std::string triangle() {
    const float p[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    return std::string(reinterpret_cast<const char*>(p), sizeof p);
  }

  // The temporary stream closes at the end of the statement, so the bytes are on file before the
  // reader opens it.
  static void write(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
  }

  // A triangle whose positions are the file at `uri`.
  engine::Result<loader::ModelFilePtr> import(const std::string& uri) const {
    // The uri is pasted into the JSON as it stands, so it must hold no quote or backslash.
    const std::string text =
        R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":36,"uri":")" + uri +
        R"("}],"bufferViews":[{"buffer":0,"byteLength":36}],)"
        R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"}],)"
        R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],)"
        R"("nodes":[{"name":"Tri","mesh":0}],"scenes":[{"nodes":[0]}]})";
    // Each call writes m.gltf anew, so a test may import several URIs in turn.
    const std::string file = (folder() / "m.gltf").string();
    write(file, text);
    return loader::read_model(file, "m.gltf");
  }

  fs::path root_;
};

TEST_F(ModelUri, FilesInTheModelsFolderAreRead) {
  // The second and third name the same file: "%20" is decoded to a space, a bare space is accepted
  // too, and a leading "./" changes nothing.
  for (const char* uri : {"tri.bin", "sub%20dir/tri.bin", "./sub dir/tri.bin"}) {
    auto made = import(uri);
    ASSERT_TRUE(made.ok()) << uri << ": " << made.error().message;
    EXPECT_EQ((*made)->asset->meshes.at(0).primitives.at(0).vertices.size(), 3u);
  }
}

TEST_F(ModelUri, ALinkThatStaysInTheFolderIsFollowed) {
  // A relative link is resolved from the folder that holds it, here models/, so this one stays
  // inside.
  fs::create_symlink("sub dir/tri.bin", folder() / "link.bin");
  auto made = import("link.bin");
  EXPECT_TRUE(made.ok()) << made.error().message;
}

struct Outside {
  const char* uri;
  const char* message;
};

// Adds the parameter through WithParamInterface, because ModelUri is a testing::Test already and
// TestWithParam would bring in a second one.
class ModelUriOutside : public ModelUri, public testing::WithParamInterface<Outside> {};

TEST_P(ModelUriOutside, IsRefusedWithoutReadingIt) {
  // Both links are made for every case, though only the last two go through them: one leads to a
  // file outside, the other to the folder above.
  fs::create_symlink(root_ / "outside.bin", folder() / "out.bin");
  fs::create_symlink("..", folder() / "up");
  auto made = import(GetParam().uri);
  ASSERT_FALSE(made.ok()) << GetParam().uri;
  // The whole message is compared, so a detail added about the outside file would fail here.
  EXPECT_EQ(made.error().message, GetParam().message);
  EXPECT_THAT(made.error().message, Not(HasSubstr("1221")));
}

// The percent-encoded forms expect the same message as the plain ones: a URI is decoded before its
// path is judged, so ".." and a leading slash cannot hide behind an encoding.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModelUriOutside,
    testing::Values(
        Outside{"../outside.bin", R"("../outside.bin" leaves the model's folder (".."))"},
        Outside{"%2e%2e/outside.bin", R"("../outside.bin" leaves the model's folder (".."))"},
        Outside{"sub dir/../../outside.bin",
                R"("sub dir/../../outside.bin" leaves the model's folder (".."))"},
        Outside{"/etc/passwd",
                R"("/etc/passwd" is an absolute path; the files a model names are named relative )"
                R"(to the model's folder)"},
        Outside{"%2Fetc%2Fpasswd",
                R"("/etc/passwd" is an absolute path; the files a model names are named relative )"
                R"(to the model's folder)"},
        Outside{"out.bin", R"("out.bin" leads out of the model's folder through a link)"},
        Outside{"up/outside.bin",
                R"("up/outside.bin" leads out of the model's folder through a link)"}));

// tinygltf also looks in the working folder; a file there is never read.
TEST_F(ModelUri, TheWorkingFolderIsNotSearched) {
  const fs::path was = fs::current_path();
  // outside.bin lies in root_, so a search of the working folder would find it.
  fs::current_path(root_);
  auto made = import("outside.bin");
  // The working folder belongs to the whole process. It is restored before the assertions, as a
  // failed ASSERT returns from the test at once.
  fs::current_path(was);
  ASSERT_FALSE(made.ok());
  EXPECT_THAT(made.error().message, HasSubstr("File not found : outside.bin"));
}

TEST_F(ModelUri, AFileThatIsNotARegularOneIsRefusedWithoutBlocking) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the web build's file system makes FIFOs of its own, which never block";
#endif
  // Opening a FIFO to read normally waits until someone opens it to write. Nobody does here, so a
  // reader that opened the file before asking its type would hang.
  ASSERT_EQ(::mkfifo((folder() / "pipe.bin").c_str(), 0600), 0);
  auto made = import("pipe.bin");
  ASSERT_FALSE(made.ok());
  EXPECT_EQ(made.error().message,
            "\"pipe.bin\": cannot read the file: it is a FIFO (a named pipe), not a regular file");
}

// The files a model names share the model file's cap, so that many buffers of one large file
// cannot read it again and again.
TEST_F(ModelUri, NamedFilesTogetherAreCappedAsAModelFileIs) {
  const auto cap = loader::max_model_file_bytes;
  // Growing a file fills it with zeros, so a size one byte past the cap needs no data written.
  fs::resize_file(folder() / "tri.bin", cap + 1);
  auto one = import("tri.bin");
  ASSERT_FALSE(one.ok());
  EXPECT_EQ(one.error().message,
            fmt::format("\"tri.bin\": the file is {} bytes; the files a model names may hold at "
                        "most {}",
                        cap + 1, cap));

  // Each file fits the cap alone, but two of them exceed it by some 8 bytes. With the first
  // counted, cap - half is left for the second, and that is the limit the message gives.
  const auto half = cap / 2 + 4;
  fs::resize_file(folder() / "tri.bin", half);
  // Doubled braces are fmt's way to write one brace; {0} puts the same size in both buffers. One
  // file named twice counts twice.
  const std::string twice = fmt::format(
      R"({{"asset":{{"version":"2.0"}},"buffers":[{{"byteLength":{0},"uri":"tri.bin"}},)"
      R"({{"byteLength":{0},"uri":"tri.bin"}}]}})",
      half);
  write(folder() / "twice.gltf", twice);
  auto both = loader::read_model(folder() / "twice.gltf", "twice.gltf");
  ASSERT_FALSE(both.ok());
  EXPECT_EQ(both.error().message,
            fmt::format("\"tri.bin\": the file is {} bytes; the files a model names may hold at "
                        "most {}",
                        half, cap - half));
}

}  // namespace
