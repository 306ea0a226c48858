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

// One map is built from the four fountain photos and one Localiser is made from it; the fixture's
// tests share both, so the build runs once for them all. A Photo pairs a picture with the true
// camera read from the file beside it. The tests hand locate() the grey frame and intrinsics alone
// and keep the camera's centre and rotation back as the truth, which centre_error and
// angle_error_degrees measure against. Changed views get a camera changed to match where they
// should be found, and mismatched intrinsics where they should be refused. The MapBuilder tests
// call build_map themselves.
const std::string data = PLINTH_SITEMAP_DATA;

struct Photo {
  cv::Mat grey;
  Camera camera;
};

// Failures are recorded with EXPECT because gtest's ASSERT needs a function that returns void. A
// caller therefore goes on with an empty picture or a default camera, in a test that has already
// failed.
Photo photo(const std::string& name) {
  Photo p;
  p.grey = read_photo(data + "/" + name).grey;
  const CameraReadResult c = read_camera_file(data + "/" + name + ".camera");
  EXPECT_TRUE(c.camera) << c.error;
  if (c.camera) p.camera = *c.camera;
  EXPECT_FALSE(p.grey.empty()) << name;
  return p;
}

// The order matters: RefusesPhotosWhoseCamerasDisagree swaps cameras by index. The map gets the
// bare file name, without the folder.
std::vector<MapPhoto> map_photos() {
  std::vector<MapPhoto> photos;
  for (const char* name : {"0003.jpg", "0004.jpg", "0006.jpg", "0007.jpg"}) {
    Photo p = photo(std::string("fountain/") + name);
    photos.push_back({name, p.grey, p.camera});
  }
  return photos;
}

// Straight-line distance in the map's units: 0.03 off on one axis and 0.04 on another gives 0.05.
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
  // The rotation that remains between the two; it is the identity when they agree.
  const cv::Matx33d d = found.t() * right;
  // The trace of a rotation is 1 + 2 cos(angle): a trace of 3 gives 0 degrees, a trace of 2 gives
  // 60. Rounding can lift the cosine just above 1, where acos returns NaN, hence the clamp.
  const double c = std::clamp((d(0, 0) + d(1, 1) + d(2, 2) - 1.0) / 2.0, -1.0, 1.0);
  return std::acos(c) * 180.0 / CV_PI;
}

class LocaliserTest : public ::testing::Test {
 protected:
  // gtest calls this once before the fixture's first test. A failed build is not noticed here;
  // TheMapAgreesWithItsCameras checks the error.
  static void SetUpTestSuite() {
    built_ = new MapBuildResult(build_map(map_photos()));
    localiser_ = new Localiser(built_->map);
  }
  static void TearDownTestSuite() {
    // The localiser was made from the map inside built_, so it is deleted first.
    delete localiser_;
    delete built_;
  }
  // Static because gtest makes a new fixture object for each test, while the map and the localiser
  // must outlive them.
  static MapBuildResult* built_;
  static Localiser* localiser_;
};
MapBuildResult* LocaliserTest::built_ = nullptr;
Localiser* LocaliserTest::localiser_ = nullptr;

TEST_F(LocaliserTest, TheMapAgreesWithItsCameras) {
  // Fatal, since the figures below mean nothing for a map that was not built.
  ASSERT_EQ(built_->error, "");
  EXPECT_TRUE(built_->warnings.empty());
  EXPECT_GT(built_->map.points.size(), 300u);
  EXPECT_EQ(built_->map.cameras.size(), 4u);
  EXPECT_LT(built_->map.quality.median_error, 0.5f);
  EXPECT_EQ(built_->map.quality.photo_width, 640u);
}

// A camera held upside down: the frame turned half a turn, its principal point with it, and the
// camera turned about its own z axis.
Photo upside_down(const Photo& p) {
  Photo q = p;
  q.grey = cv::Mat();  // a picture of its own, not the one it shares with p
  cv::rotate(p.grey, q.grey, cv::ROTATE_180);
  // Pixel column x lands on cols - 1 - x, so in a frame 640 wide a cx of 320 becomes 319. Rows
  // work the same way with the height.
  q.camera.intrinsics.cx = p.grey.cols - 1 - p.camera.intrinsics.cx;
  q.camera.intrinsics.cy = p.grey.rows - 1 - p.camera.intrinsics.cy;
  for (int i = 0; i < 3; ++i) {
    // Columns 0 and 1 of the row-major rotation are the camera's x and y axes in the world. Half a
    // turn about z negates both and leaves column 2, the viewing direction, alone. Negating just
    // one would make a mirror image instead of a rotation. The centre does not move.
    q.camera.rotation[std::size_t(3 * i)] = -p.camera.rotation[std::size_t(3 * i)];
    q.camera.rotation[std::size_t(3 * i + 1)] = -p.camera.rotation[std::size_t(3 * i + 1)];
  }
  return q;
}

Photo scaled_to(const Photo& p, int width) {
  Photo q = p;
  // A Mat copy shares its pixels, so q gets its own before it is resized. The intrinsics are then
  // scaled by what the resize returns, which keeps picture and camera in step; the pose is
  // unchanged.
  q.grey = p.grey.clone();
  q.camera.intrinsics = scaled(p.camera.intrinsics, resize_to_width(q.grey, width));
  return q;
}

// Views of the site, each found where its camera was.
TEST_F(LocaliserTest, FindsViewsOfTheSiteWhereTheirCamerasWere) {
  const Photo held_out = photo("held_out/0005.jpg");
  Photo dim = held_out;
  dim.grey = cv::Mat();
  // Each grey value becomes 0.3 v + 10, so 0..255 shrinks to about 10..86. The target was emptied
  // above because converting into a Mat of the same size and type would overwrite held_out's
  // shared pixels.
  held_out.grey.convertTo(dim.grey, CV_8U, 0.3, 10);
  struct Case {
    const char* what;
    Photo view;
    double metres;
    double degrees;
    int min_inliers;
  };
  // The bounds are looser where detail or contrast is lost and tightest for a photo the map
  // already holds.
  const std::vector<Case> cases = {
      {"a photo the map was not made from", held_out, 0.05, 0.5, 100},
      {"the same at 480 px", scaled_to(held_out, 480), 0.10, 1.0, 60},
      {"the same held upside down", upside_down(held_out), 0.05, 0.5, 100},
      {"the same in dim light", dim, 0.10, 1.0, 60},
      {"one of the map's own photos", photo("fountain/0004.jpg"), 0.02, 0.2, 150},
  };
  for (const Case& c : cases) {
    const Localisation l = localiser_->locate(c.view.grey, c.view.camera.intrinsics);
    // Fatal, as there is no pose to measure without a find; the cases after a failing one do not
    // run.
    ASSERT_TRUE(l.found) << c.what << ": " << l.why;
    EXPECT_LT(centre_error(l, c.view.camera), c.metres) << c.what;
    EXPECT_LT(angle_error_degrees(l, c.view.camera), c.degrees) << c.what;
    EXPECT_GE(l.inliers, c.min_inliers) << c.what;
    EXPECT_LT(l.mean_error, 1.0) << c.what;
  }
}

// Compared exactly, not within a tolerance: random choices that differ between calls, or state
// left behind by the first call, would show up here.
TEST_F(LocaliserTest, TheSameFrameGivesTheSamePose) {
  const Photo p = photo("held_out/0005.jpg");
  const Localisation a = localiser_->locate(p.grey, p.camera.intrinsics);
  const Localisation b = localiser_->locate(p.grey, p.camera.intrinsics);
  EXPECT_EQ(a.centre, b.centre);
  EXPECT_EQ(a.rotation, b.rotation);
  EXPECT_EQ(a.inliers, b.inliers);
}

// The round trip happens in memory. Exact equality means that the encoding may lose nothing that
// affects the pose.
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
  // With a size of (0, 0) OpenCV works out the kernel from the sigma of 6.
  cv::GaussianBlur(site.grey, blurred, cv::Size(0, 0), 6.0);
  cv::Mat noise(site.grey.size(), CV_8UC1);
  // The upper bound is exclusive, so the values run from 0 to 255.
  cv::randu(noise, 0, 256);
  cv::Mat colour;
  // The three channels hold the same grey values, so this frame differs from a findable one in its
  // format alone.
  cv::cvtColor(site.grey, colour, cv::COLOR_GRAY2BGR);
  cv::Mat mirrored;
  // Flip code 1 swaps left and right. That reverses handedness, which no camera rotation can
  // reproduce.
  cv::flip(site.grey, mirrored, 1);
  // The site's middle, cut out and shown with the whole frame's intrinsics.
  const cv::Rect middle(site.grey.cols / 4, site.grey.rows / 4, site.grey.cols / 2,
                        site.grey.rows / 2);
  cv::Mat cut;
  // The middle half is enlarged about twice, so its true focal length is about 2 fx while k still
  // says fx.
  cv::resize(site.grey(middle), cut, site.grey.size());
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
  // Many cases reuse the held-out frame, which is found with its own intrinsics, so there the
  // altered numbers alone must lead to the refusal. A fifth of a 640 px frame, for instance, moves
  // the principal point by 128 px.
  const std::vector<Case> cases = {
      {"a photo of another site", elsewhere.grey, elsewhere.camera.intrinsics, false},
      {"another site with the site's intrinsics", elsewhere.grey, k, false},
      {"a black frame", cv::Mat::zeros(site.grey.size(), CV_8UC1), k, false},
      {"a white frame", cv::Mat(site.grey.size(), CV_8UC1, cv::Scalar(255)), k, false},
      {"noise", noise, k, false},
      {"a blurred view of the site", blurred, k, true},
      {"the site in a mirror", mirrored, k, false},
      {"the site's middle, enlarged, with the whole frame's intrinsics", cut, k, false},
      {"principal point a fifth of the frame off", site.grey,
       with(k.fx, k.fy, k.cx + 0.2 * site.grey.cols, k.cy), false},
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
    // The blurred view may go either way: if found, it must meet the pose bounds; if not, it must
    // give a reason like the others.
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
  // With the swap above, 0003 and 0006 trade cameras, and so do 0004 and 0007, while pictures and
  // names stay in place.
  std::swap(photos[1].camera, photos[3].camera);
  const MapBuildResult r = build_map(photos);
  EXPECT_NE(r.error.find("too few for a map"), std::string::npos) << r.error;
}

TEST(MapBuilder, NeedsTwoPhotos) {
  std::vector<MapPhoto> photos = map_photos();
  // The photo that is left still has its proper camera, so the count is the one thing wrong.
  photos.resize(1);
  EXPECT_EQ(build_map(photos).error, "a map needs at least 2 photos");
}

}  // namespace
}  // namespace sitemap
