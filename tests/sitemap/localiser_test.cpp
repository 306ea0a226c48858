// The localiser against a small map of fountain-P11 built from four committed photos with their
// known cameras: a held-out photo is found where its camera was; everything that is not a view
// of the site, or not a usable frame, is not found, and never a wrong pose.
#include "sitemap/localiser.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <opencv2/imgproc.hpp>

#include "sitemap/map_builder.hpp"
#include "sitemap/photo.hpp"
#include "sitemap/site_map_file.hpp"

namespace sitemap {
namespace {

const std::string data = PLINTH_SITEMAP_DATA;

struct Photo {
  cv::Mat grey;
  Camera camera;
};

Photo photo(const std::string& name) {
  Photo p;
  p.grey = read_photo(data + "/" + name).grey;
  const CameraReadResult c = read_camera_file(data + "/" + name + ".camera");
  EXPECT_TRUE(c.camera) << c.error;
  if (c.camera) p.camera = *c.camera;
  EXPECT_FALSE(p.grey.empty()) << name;
  return p;
}

std::vector<MapPhoto> map_photos() {
  std::vector<MapPhoto> photos;
  for (const char* name : {"0003.jpg", "0004.jpg", "0006.jpg", "0007.jpg"}) {
    Photo p = photo(std::string("fountain/") + name);
    photos.push_back({name, p.grey, p.camera});
  }
  return photos;
}

double centre_error(const Localisation& l, const Camera& truth) {
  double d2 = 0.0;
  for (int i = 0; i < 3; ++i)
    d2 += std::pow(l.centre[std::size_t(i)] - truth.centre[std::size_t(i)], 2);
  return std::sqrt(d2);
}

// The angle of the rotation between the found and the true camera-to-world rotations.
double angle_error_degrees(const Localisation& l, const Camera& truth) {
  const cv::Matx33d found(l.rotation.data());
  const cv::Matx33d right(truth.rotation.data());
  const cv::Matx33d d = found.t() * right;
  const double c = std::clamp((d(0, 0) + d(1, 1) + d(2, 2) - 1.0) / 2.0, -1.0, 1.0);
  return std::acos(c) * 180.0 / CV_PI;
}

class LocaliserTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    built_ = new MapBuildResult(build_map(map_photos()));
    localiser_ = new Localiser(built_->map);
  }
  static void TearDownTestSuite() {
    delete localiser_;
    delete built_;
  }
  static MapBuildResult* built_;
  static Localiser* localiser_;
};
MapBuildResult* LocaliserTest::built_ = nullptr;
Localiser* LocaliserTest::localiser_ = nullptr;

TEST_F(LocaliserTest, TheMapAgreesWithItsCameras) {
  ASSERT_EQ(built_->error, "");
  EXPECT_TRUE(built_->warnings.empty());
  EXPECT_GT(built_->map.points.size(), 300u);
  EXPECT_EQ(built_->map.cameras.size(), 4u);
  EXPECT_LT(built_->map.quality.median_error, 0.5f);
  EXPECT_EQ(built_->map.quality.photo_width, 640u);
}

TEST_F(LocaliserTest, FindsAHeldOutPhotoWhereItsCameraWas) {
  const Photo p = photo("held_out/0005.jpg");
  const Localisation l = localiser_->locate(p.grey, p.camera.intrinsics);
  ASSERT_TRUE(l.found) << l.why;
  EXPECT_LT(centre_error(l, p.camera), 0.10);
  EXPECT_LT(angle_error_degrees(l, p.camera), 1.0);
  EXPECT_GE(l.inliers, 100);
}

TEST_F(LocaliserTest, FindsAHeldOutPhotoScaledDownWithItsIntrinsics) {
  Photo p = photo("held_out/0005.jpg");
  const double factor = resize_to_width(p.grey, 480);
  const Localisation l = localiser_->locate(p.grey, scaled(p.camera.intrinsics, factor));
  ASSERT_TRUE(l.found) << l.why;
  EXPECT_LT(centre_error(l, p.camera), 0.15);
  EXPECT_LT(angle_error_degrees(l, p.camera), 1.0);
}

TEST_F(LocaliserTest, TheSameFrameGivesTheSamePose) {
  const Photo p = photo("held_out/0005.jpg");
  const Localisation a = localiser_->locate(p.grey, p.camera.intrinsics);
  const Localisation b = localiser_->locate(p.grey, p.camera.intrinsics);
  EXPECT_EQ(a.centre, b.centre);
  EXPECT_EQ(a.rotation, b.rotation);
  EXPECT_EQ(a.inliers, b.inliers);
}

TEST_F(LocaliserTest, AMapReadBackFromItsFileLocalisesAlike) {
  const MapReadResult r = decode_site_map(encode_site_map(built_->map), "fountain.map");
  ASSERT_TRUE(r.map) << r.error;
  Localiser again(*r.map);
  const Photo p = photo("held_out/0005.jpg");
  const Localisation a = localiser_->locate(p.grey, p.camera.intrinsics);
  const Localisation b = again.locate(p.grey, p.camera.intrinsics);
  EXPECT_EQ(a.centre, b.centre);
  EXPECT_EQ(a.inliers, b.inliers);
}

// Frames that are no view of the site, or that the localiser must refuse.
TEST_F(LocaliserTest, NeverReportsAWrongPose) {
  const Photo site = photo("held_out/0005.jpg");
  const Photo elsewhere = photo("elsewhere/herz-jesus-0003.jpg");
  const Intrinsics k = site.camera.intrinsics;
  cv::Mat blurred;
  cv::GaussianBlur(site.grey, blurred, cv::Size(0, 0), 6.0);
  cv::Mat noise(site.grey.size(), CV_8UC1);
  cv::randu(noise, 0, 256);
  cv::Mat colour;
  cv::cvtColor(site.grey, colour, cv::COLOR_GRAY2BGR);
  const auto with = [&](double fx, double fy, double cx, double cy) {
    return Intrinsics{fx, fy, cx, cy};
  };
  const double nan = std::nan("");
  struct Case {
    const char* what;
    cv::Mat frame;
    Intrinsics k;
    bool right_pose_allowed;  // a frame of the site that may still be found, if found right
  };
  const std::vector<Case> cases = {
      {"a photo of another site", elsewhere.grey, elsewhere.camera.intrinsics, false},
      {"another site with the site's intrinsics", elsewhere.grey, k, false},
      {"a black frame", cv::Mat::zeros(site.grey.size(), CV_8UC1), k, false},
      {"a white frame", cv::Mat(site.grey.size(), CV_8UC1, cv::Scalar(255)), k, false},
      {"noise", noise, k, false},
      {"a blurred view of the site", blurred, k, true},
      {"an empty frame", cv::Mat(), k, false},
      {"a 1x1 frame", cv::Mat(1, 1, CV_8UC1, cv::Scalar(90)), with(1, 1, 0.5, 0.5), false},
      {"a 10000x10000 frame", cv::Mat(10000, 10000, CV_8UC1, cv::Scalar(90)),
       with(9000, 9000, 5000, 5000), false},
      {"a colour frame", colour, k, false},
      {"focal length half as long again", site.grey, with(k.fx * 1.5, k.fy * 1.5, k.cx, k.cy),
       false},
      {"focal length 30% short", site.grey, with(k.fx * 0.7, k.fy * 0.7, k.cx, k.cy), false},
      {"focal length 10% long", site.grey, with(k.fx * 1.1, k.fy * 1.1, k.cx, k.cy), false},
      {"zero focal length", site.grey, with(0, 0, k.cx, k.cy), false},
      {"NaN intrinsics", site.grey, with(nan, k.fy, k.cx, k.cy), false},
      {"fx and fy far apart", site.grey, with(k.fx, k.fy * 2, k.cx, k.cy), false},
      {"principal point outside the frame", site.grey, with(k.fx, k.fy, -40, k.cy), false},
      {"the intrinsics of a frame twice as wide", site.grey,
       with(k.fx * 2, k.fy * 2, k.cx * 2, k.cy * 2), false},
  };
  for (const Case& c : cases) {
    const Localisation l = localiser_->locate(c.frame, c.k);
    if (c.right_pose_allowed && l.found) {
      EXPECT_LT(centre_error(l, site.camera), 0.10) << c.what;
      EXPECT_LT(angle_error_degrees(l, site.camera), 1.0) << c.what;
    } else {
      EXPECT_FALSE(l.found) << c.what << " found at " << l.centre[0] << ", " << l.centre[1] << ", "
                            << l.centre[2] << " with " << l.inliers << " inliers";
      EXPECT_NE(l.why, "") << c.what;
    }
  }
}

TEST(MapBuilder, RefusesPhotosWhoseCamerasDisagree) {
  std::vector<MapPhoto> photos = map_photos();
  // Each photo given its neighbour's camera: nothing they see lines up.
  std::swap(photos[0].camera, photos[2].camera);
  std::swap(photos[1].camera, photos[3].camera);
  const MapBuildResult r = build_map(photos);
  EXPECT_NE(r.error.find("too few for a map"), std::string::npos) << r.error;
}

TEST(MapBuilder, NeedsTwoPhotos) {
  std::vector<MapPhoto> photos = map_photos();
  photos.resize(1);
  EXPECT_EQ(build_map(photos).error, "a map needs at least 2 photos");
}

}  // namespace
}  // namespace sitemap
