// A camera photo shown to a run: once the fountain is found by sight in it, the scene's AR
// camera must see the site map's points where the photo's own camera saw them, on the screen
// the photo is held to. Each case is a real photo with its camera file; the check projects the
// map's points both ways, so a frame convention, a field of view or an optical centre out of
// step shows as pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "engine/camera/camera.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/transform.hpp"
#include "engine/visual/backdrop.hpp"
#include "host/register_everything.hpp"
#include "host/world_setup.hpp"
#include "sim/command_line/camera_photos.hpp"
#include "sim/command_line/prepared_scenario.hpp"
#include "sim/output/recorder.hpp"
#include "sim/runner/runner.hpp"

#if PLINTH_VISUAL_LOCALISER
#include "sitemap/camera.hpp"
#include "sitemap/site_map_file.hpp"
#endif

namespace {

#if PLINTH_VISUAL_LOCALISER

const std::string source = PLINTH_SOURCE_DIR;

struct Photo {
  const char* name;
  const char* file;  // from the source folder
  int screen_width;
  int screen_height;
};

// Where the photo's camera puts a map point, in screen pixels with y up (the engine's screen),
// through the part of the photo the screen shows; false behind the camera.
bool photo_sees(const sitemap::Camera& c, const engine::PictureCrop& crop, engine::Vec2 screen,
                const std::array<float, 3>& x, engine::Vec2& out) {
  double d[3];
  for (std::size_t i = 0; i < 3; ++i) d[i] = x[i] - c.centre[i];
  double local[3];
  for (std::size_t i = 0; i < 3; ++i) {
    local[i] = 0.0;
    for (std::size_t j = 0; j < 3; ++j) local[i] += c.rotation[j * 3 + i] * d[j];
  }
  if (local[2] < 0.5) return false;
  // Pixel centres are whole numbers in the camera's convention; the screen counts from edges.
  const double u = c.intrinsics.cx + c.intrinsics.fx * local[0] / local[2] + 0.5;
  const double v = c.intrinsics.cy + c.intrinsics.fy * local[1] / local[2] + 0.5;
  const double sx = (u - crop.low.x) * screen.x / crop.size.x;
  const double sy = (v - crop.low.y) * screen.y / crop.size.y;
  out = engine::Vec2(static_cast<float>(sx), static_cast<float>(screen.y - sy));
  return sx >= 0.0 && sx <= screen.x && sy >= 0.0 && sy <= screen.y;
}

class CameraPhotoAlignment : public ::testing::TestWithParam<Photo> {};

TEST_P(CameraPhotoAlignment, TheArCameraSeesTheMapWhereThePhotoDid) {
  const Photo& photo = GetParam();
  host::register_everything();
  sim::CommandLine line;
  line.content = source + "/content";
  sim::ContentCache cache;
  engine::Errors errors;
  const std::string text = "screen " + std::to_string(photo.screen_width) + "x" +
                           std::to_string(photo.screen_height) + "\nload Fountain\ncamera " +
                           source + "/" + photo.file +
                           "\nexpect shown ARSession/Fountain within 500ms\n";
  auto p = sim::prepare_scenario(text, "align.scenario", line, cache, errors);
  ASSERT_TRUE(p) << errors.front().text();
  auto world = host::make_world(p->options, *p->content);
  std::ostringstream out;
  sim::Transcript transcript(out, sim::Format::text, false, world->clock().frame_step());
  sim::Recorder recorder(*world, transcript);
  sim::Runner runner(*world, transcript);
  sim::use_camera_photos(*world, runner, *p);
  ASSERT_TRUE(world->start(0));
  const sim::RunResult result = runner.run(p->scenario);
  ASSERT_EQ(result.expectations_failed, 0) << out.str();

  engine::Scene& scene = *world->scene();
  const engine::Camera* camera = engine::Camera::main(scene);
  const engine::SceneObject* fountain = scene.find("ARSession/Fountain");
  const engine::Backdrop* backdrop = scene.find_first<engine::Backdrop>();
  ASSERT_TRUE(camera && fountain && backdrop && backdrop->texture());
  ASSERT_TRUE(backdrop->held_to_screen());
  const engine::Vec2 screen = world->screen_size();
  const engine::Texture& t = *backdrop->texture();
  const engine::PictureCrop crop = engine::held_picture_crop(
      engine::Vec2(static_cast<float>(t.width), static_cast<float>(t.height)),
      backdrop->optical_centre(), screen);

  const auto cam = sitemap::read_camera_file(source + "/" + photo.file + ".camera");
  const auto map = sitemap::read_site_map(source + "/content/maps/fountain.sitemap");
  ASSERT_TRUE(cam.camera && map.map) << cam.error << map.error;

  // The location's frame is the map's with y turned over (as the localiser's answer is read).
  std::vector<float> misses;
  const engine::Transform& at = fountain->transform();
  for (const sitemap::MapPoint& point : map.map->points) {
    std::array<float, 3> x = point.position;
    for (float& v : x) v *= static_cast<float>(map.map->scale);
    engine::Vec2 expected;
    if (!photo_sees(*cam.camera, crop, screen, x, expected)) continue;
    const engine::Vec3 world_point =
        at.position() + at.rotation() * engine::Vec3(x[0], -x[1], x[2]);
    const engine::Vec3 seen = camera->world_to_screen(world_point);
    misses.push_back(glm::distance(engine::Vec2(seen.x, seen.y), expected));
  }
  ASSERT_GT(misses.size(), 100u);
  std::sort(misses.begin(), misses.end());
  const float median = misses[misses.size() / 2];
  const float p90 = misses[misses.size() * 9 / 10];
  RecordProperty("median_px", std::to_string(median));
  std::printf("%s: %zu points, median %.2f px, 90%% %.2f px, worst %.2f px\n", photo.name,
              misses.size(), median, p90, misses.back());
  EXPECT_LT(median, 3.0f);
  EXPECT_LT(p90, 5.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Photos, CameraPhotoAlignment,
    ::testing::Values(Photo{"MapPhotoAtItsSize", "tests/sitemap/data/fountain/0003.jpg", 640, 427},
                      Photo{"UprightCropOffCentre", "content/photos/fountain_0005.jpg", 480, 853},
                      Photo{"UprightCropOnAPhone", "content/photos/fountain_0005.jpg", 1080, 1920},
                      Photo{"WideScreenCropsThePhoto", "tests/sitemap/data/fountain/0004.jpg", 640,
                            300}),
    [](const ::testing::TestParamInfo<Photo>& i) { return std::string(i.param.name); });

#else

TEST(CameraPhotoAlignment, NeedsTheVisualLocaliser) {
  GTEST_SKIP() << "this build has no visual localiser";
}

#endif

}  // namespace
