// Camera files of the data sets' format, and intrinsics scaled with their picture.
#include "sitemap/camera.hpp"

#include <gtest/gtest.h>

namespace sitemap {
namespace {

// Parses camera files from text, writes one back and scales intrinsics to a smaller picture. The
// good text below is the base of the file tests, and the bad cases are made by cutting or changing
// it, so its exact characters matter. Its 26 numbers are nine for K, three for distortion, nine
// for the rotation, three for the centre and two for the size.
constexpr const char* good =
    "2759.48 0 1520.69\n0 2764.16 1006.81\n0 0 1\n0 0 0\n"
    "0.450927 -0.0945642 -0.887537\n-0.892535 -0.0401974 -0.449183\n"
    "0.00679989 0.994707 -0.102528\n-7.28137 -7.57667 0.204446\n3072 2048\n";

TEST(CameraFile, ReadsTheDataSetsFormat) {
  const CameraReadResult r = parse_camera(good, "0000.jpg.camera");
  ASSERT_TRUE(r.camera) << r.error;
  EXPECT_DOUBLE_EQ(r.camera->intrinsics.fx, 2759.48);
  EXPECT_DOUBLE_EQ(r.camera->intrinsics.cy, 1006.81);
  // The rotation is stored row by row, so index 1 is the second number of the first row.
  EXPECT_DOUBLE_EQ(r.camera->rotation[1], -0.0945642);
  EXPECT_DOUBLE_EQ(r.camera->centre[2], 0.204446);
  EXPECT_EQ(r.camera->width, 3072);
  EXPECT_EQ(r.camera->height, 2048);
}

TEST(CameraFile, WritesWhatItReadsBack) {
  const CameraReadResult r = parse_camera(good, "0000.jpg.camera");
  ASSERT_TRUE(r.camera) << r.error;
  const CameraReadResult again = parse_camera(camera_file_text(*r.camera), "written.camera");
  ASSERT_TRUE(again.camera) << again.error;
  // Equality is exact, so the written text must carry enough digits to give the same double again.
  EXPECT_EQ(again.camera->intrinsics.fx, r.camera->intrinsics.fx);
  EXPECT_EQ(again.camera->intrinsics.cx, r.camera->intrinsics.cx);
  EXPECT_EQ(again.camera->rotation, r.camera->rotation);
  EXPECT_EQ(again.camera->centre, r.camera->centre);
  EXPECT_EQ(again.camera->width, 3072);
  EXPECT_EQ(again.camera->height, 2048);
}

// Changes the first occurrence only, in its own copy. The searched text must occur: otherwise find
// gives npos and replace throws.
std::string replaced(std::string s, const std::string& what, const std::string& with) {
  return s.replace(s.find(what), what.size(), with);
}

TEST(CameraFile, RefusesWhatIsNotOne) {
  const std::string text = good;
  struct Case {
    std::string text;
    const char* error;
  };
  // The cuts count characters of the good text: 6 from the end drops " 2048" and its line end, 10
  // drops the whole size line, and substr(7) skips "2759.48". With 0.9 the first row of R no
  // longer has length 1.
  const Case cases[] = {
      {"", "c: end: 0 numbers, not 26"},
      {text.substr(0, text.size() - 6), "c: end: 25 numbers, not 26"},
      {text + " 1", "c: end: more than 26 numbers"},
      {"nan" + text.substr(7), "c: number 1: \"nan\" is not a number"},
      {"-2759.48" + text.substr(7), "c: K: not a camera matrix with positive focal lengths"},
      {replaced(text, "0 0 1\n0 0 0", "0 0 1\n0.1 0 0"),
       "c: distortion: only undistorted photos are read"},
      {replaced(text, "0.450927", "0.9"), "c: R: not a rotation"},
      {text.substr(0, text.size() - 10) + "3072.5 2048\n",
       "c: size: not a width and height in pixels"},
  };
  for (const Case& c : cases) {
    const CameraReadResult r = parse_camera(c.text, "c");
    EXPECT_FALSE(r.camera) << c.text;
    EXPECT_EQ(r.error, c.error) << c.text;
  }
}

TEST(CameraFile, IntrinsicsScaleWithThePicture) {
  const Intrinsics k = scaled({2759.48, 2764.16, 1535.5, 1023.5}, 640.0 / 3072.0);
  EXPECT_NEAR(k.fx, 574.89, 0.01);
  // The picture's centre stays its centre.
  EXPECT_NEAR(k.cx, 319.5, 1e-9);
  // Pixel centres lie on whole numbers, so the middle of n pixels is (n - 1) / 2: 1535.5 for 3072
  // and 319.5 for 640. Multiplying 1535.5 by the scale alone would give about 319.9.
  EXPECT_NEAR(k.cy, (2048.0 * 640.0 / 3072.0 - 1.0) / 2.0, 1e-9);
}

}  // namespace
}  // namespace sitemap
