// Photo files from outside: their size read from the header, and refused before decoding when
// they claim more pixels than a photo may have, are too long, cut short or not photos at all.
#include "sitemap/photo_file.hpp"

#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "sitemap/photo.hpp"

namespace sitemap {
namespace {

// The inputs are byte vectors: a real JPEG, tiny PNGs encoded in memory, and copies that are cut,
// lengthened or given false sizes. stored_photo_size takes the bytes directly, while
// decode_photo_file and read_photo take paths, so written() first puts the bytes in a scratch
// folder. Each bad file goes through both path readers, which must give the same message.
const std::string data = PLINTH_SITEMAP_DATA;

// A file that cannot be opened gives an empty vector, not an error.
std::vector<std::uint8_t> bytes_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The process id keeps test programs running side by side out of each other's files.
const std::filesystem::path scratch =
    std::filesystem::temp_directory_path() / ("plinth_photo_file_" + std::to_string(getpid()));

std::string written(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  const std::filesystem::path dir = scratch;
  std::filesystem::create_directories(dir);
  const std::string path = (dir / name).string();
  // The temporary stream closes at the end of this statement, so the file is complete before its
  // path is returned.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path;
}

// The JPEG's frame header, where its height and width are.
std::size_t frame_header(const std::vector<std::uint8_t>& b) {
  // The scan starts after the two-byte start marker, so a result of 0 can stand for not found.
  // From the marker at i, the height is at i + 5 and the width at i + 7, two bytes each; the loop
  // bound keeps them inside the vector.
  for (std::size_t i = 2; i + 9 < b.size(); ++i)
    if (b[i] == 0xFF && (b[i + 1] == 0xC0 || b[i + 1] == 0xC2)) return i;
  return 0;
}

std::vector<std::uint8_t> png_of(const cv::Mat& grey) {
  std::vector<std::uint8_t> out;
  stbi_write_png_to_func(
      [](void* context, void* pixels, int size) {
        auto* bytes = static_cast<std::uint8_t*>(pixels);
        // Appending works whether the encoder hands over its output in one piece or in several.
        static_cast<std::vector<std::uint8_t>*>(context)->insert(
            static_cast<std::vector<std::uint8_t>*>(context)->end(), bytes, bytes + size);
      },
      &out, grey.cols, grey.rows, 1, grey.data, int(grey.step));
  return out;
}

TEST(PhotoFile, ReadsTheSizeFromTheHeader) {
  EXPECT_EQ(stored_photo_size(bytes_of(data + "/held_out/0005.jpg")), cv::Size(640, 427));
  // Mat takes rows then columns and Size takes width then height, so 3 rows of 5 must read as 5 x
  // 3.
  EXPECT_EQ(stored_photo_size(png_of(cv::Mat(3, 5, CV_8UC1, cv::Scalar(7)))), cv::Size(5, 3));
  EXPECT_EQ(stored_photo_size({}), std::nullopt);
  // Start and end markers with no frame header between them, so there is no size to find.
  EXPECT_EQ(stored_photo_size({0xFF, 0xD8, 0xFF, 0xD9}), std::nullopt);
}

TEST(PhotoFile, RefusesWhatIsNoPhotoWithinBounds) {
  const std::vector<std::uint8_t> jpeg = bytes_of(data + "/held_out/0005.jpg");
  std::vector<std::uint8_t> huge = jpeg;
  const std::size_t at = frame_header(huge);
  ASSERT_NE(at, 0u);
  for (std::size_t i : {at + 5, at + 7}) {  // 10000 x 10000
    // 10000 is 0x2710, stored high byte first as 0x27, 0x10. The compressed pixels are still those
    // of the small photo; the header alone makes the claim.
    huge[i] = 10000 >> 8;
    huge[i + 1] = 10000 & 0xFF;
  }
  std::vector<std::uint8_t> png = png_of(cv::Mat(3, 5, CV_8UC1, cv::Scalar(7)));
  // A PNG's width starts at byte 16 and its height at byte 20, high byte first. 65536 x 65536 is
  // 2^32, which wraps to 0 in 32 bits, so this also catches a pixel count kept in too narrow a
  // type.
  png[16] = 0x00, png[17] = 0x01, png[18] = 0x00, png[19] = 0x00;  // 65536 wide
  png[20] = 0x00, png[21] = 0x01, png[22] = 0x00, png[23] = 0x00;
  const std::vector<std::uint8_t> cut(jpeg.begin(), jpeg.begin() + 600);
  const std::vector<std::uint8_t> text = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'h', 'o', 't', 'o'};
  std::vector<std::uint8_t> long_file = jpeg;
  // The whole photo stays at the front and zeros follow, so one byte too many is the reason to
  // refuse it.
  long_file.resize(max_photo_bytes + 1, 0);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"huge.jpg", huge,
       "huge.jpg: 10000x10000 pixels, more than the 50 megapixels a photo may have"},
      {"huge.png", png, "huge.png: 65536x65536 pixels, more than the 50 megapixels"},
      {"cut.jpg", cut, "cut.jpg: not a photo that can be read"},
      {"text.jpg", text, "text.jpg: not a JPEG or PNG photo that can be read"},
      {"long.jpg", long_file, "long.jpg: larger than 64 MB"},
  };
  for (const Case& c : cases) {
    const PhotoDecodeResult r = decode_photo_file(written(c.name, c.bytes), PhotoPixels::grey);
    EXPECT_TRUE(r.picture.empty()) << c.name;
    // Searched for as a part, because the scratch folder's name changes from run to run.
    EXPECT_NE(r.error.find(c.message), std::string::npos) << c.name << ": " << r.error;
    EXPECT_NE(read_photo(written(c.name, c.bytes), 640).error.find(c.message), std::string::npos)
        << c.name;
  }
  EXPECT_NE(
      decode_photo_file("/no/such/photo.jpg", PhotoPixels::grey).error.find("cannot be opened"),
      std::string::npos);
}

TEST(PhotoFile, DecodesAPhotoWithinBounds) {
  const PhotoDecodeResult r = decode_photo_file(data + "/held_out/0005.jpg", PhotoPixels::grey);
  ASSERT_EQ(r.error, "");
  // The same size that stored_photo_size reads from this file's header.
  EXPECT_EQ(r.picture.size(), cv::Size(640, 427));
  EXPECT_EQ(r.picture.type(), CV_8UC1);
}

}  // namespace
}  // namespace sitemap
