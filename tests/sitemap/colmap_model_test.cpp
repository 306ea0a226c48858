// colmap's text model read back as cameras in the data sets' convention.
#include "sitemap/colmap_model.hpp"

#include <gtest/gtest.h>

namespace sitemap {
namespace {

constexpr const char* cameras =
    "# Camera list with one line of data per camera:\n"
    "1 PINHOLE 3072 2048 2759.5 2764.2 1520.5 1006.5\n"
    "2 SIMPLE_RADIAL 640 480 500 320 240 0\n";

TEST(ColmapModel, ReadsPosesAsCentresAndCameraToWorldRotations) {
  // A camera turned 90 degrees about y (qw = qy = sqrt(1/2)), 2 units from the origin.
  const std::string images =
      "# Image list with two lines of data per image:\n"
      "1 0.70710678 0 0.70710678 0 0 0 2 1 photos/0001.jpg\n"
      "100.5 200.5 7 300.5 400.5 -1\n"
      "2 1 0 0 0 1 2 3 1 0002.jpg\n"
      "\n";
  const ColmapResult r = parse_colmap_model(cameras, images, "model");
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.cameras.size(), 2u);
  const Camera& a = r.cameras.at("0001.jpg");
  EXPECT_DOUBLE_EQ(a.intrinsics.fx, 2759.5);
  EXPECT_DOUBLE_EQ(a.intrinsics.cx, 1520.0);  // colmap's pixel centres are at 0.5
  // x_cam = R X + t with R a turn of +90 degrees about y: its camera looks along world -x.
  EXPECT_NEAR(a.rotation[2], -1.0, 1e-6);  // camera z (column 2) in world: (-1, 0, 0)
  EXPECT_NEAR(a.rotation[6], 1.0, 1e-6);   // camera x in world: (0, 0, 1)
  EXPECT_NEAR(a.centre[0], 2.0, 1e-6);
  EXPECT_NEAR(a.centre[2], 0.0, 1e-6);
  const Camera& b = r.cameras.at("0002.jpg");
  EXPECT_NEAR(b.centre[0], -1.0, 1e-12);
  EXPECT_NEAR(b.centre[2], -3.0, 1e-12);
}

TEST(ColmapModel, RefusesWhatItCannotUse) {
  EXPECT_EQ(parse_colmap_model("1 OPENCV 640 480 500 500 320 240 0.1 0 0 0\n", "", "m").error,
            "m/cameras.txt: camera 1: model OPENCV with these parameters is not read");
  EXPECT_EQ(parse_colmap_model(cameras, "1 1 0 0 0 0 0 0 9 a.jpg\n\n", "m").error,
            "m/images.txt: image a.jpg: no camera 9");
  EXPECT_EQ(parse_colmap_model(cameras, "1 1 0 0 0 0 0 0 1 a.jpg\n\n", "m").error,
            "m: fewer than 2 photos have cameras");
}

}  // namespace
}  // namespace sitemap
