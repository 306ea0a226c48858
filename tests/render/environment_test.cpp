// The environment's light worked out on the CPU: irradiance harmonics and blurred levels of an
// equirectangular picture, and the split-sum table, checked against what they must give.
#include "render/environment.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

using engine::Vec3;

engine::Texture picture(int w, int h,
                        const std::function<std::array<std::uint8_t, 3>(int, int)>& at) {
  engine::Texture t;
  t.width = w;
  t.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const auto c = at(x, y);
      t.rgba.insert(t.rgba.end(), {c[0], c[1], c[2], 255});
    }
  return t;
}

TEST(Environment, AUniformPictureLightsEveryNormalAlike) {
  const engine::Texture grey = picture(300, 150, [](int, int) {
    return std::array<std::uint8_t, 3>{188, 188, 188};
  });
  const render::Environment env = render::prefilter_environment(grey);
  const float radiance = render::srgb_to_linear(188.0f / 255.0f);
  for (const Vec3 n : {Vec3(0, 1, 0), Vec3(0, -1, 0), Vec3(1, 0, 0), Vec3(0, 0.6f, -0.8f)}) {
    const Vec3 e = render::irradiance_along(env.irradiance, n);
    EXPECT_NEAR(e.r, radiance, radiance * 0.02f) << n.x << " " << n.y << " " << n.z;
  }
  ASSERT_EQ(env.levels.size(), static_cast<std::size_t>(render::environment_levels));
  for (const render::RadianceMap& m : env.levels)
    EXPECT_NEAR(m.at(m.width / 3, m.height / 2).g, radiance, 0.01f);
  EXPECT_NEAR(env.average.b, radiance, 0.01f);
  // The uniform environment of a scene without a picture gives the same.
  const render::Environment plain = render::uniform_environment(Vec3(radiance));
  EXPECT_NEAR(render::irradiance_along(plain.irradiance, Vec3(0, 0, 1)).r, radiance, 1e-4f);
}

TEST(Environment, ABrightSkyLightsWhatFacesItAndRoughLevelsSpreadIt) {
  // White above the horizon, black below; the zenith is the picture's top row.
  const engine::Texture sky = picture(256, 128, [](int, int y) {
    const std::uint8_t v = y < 64 ? 255 : 0;
    return std::array<std::uint8_t, 3>{v, v, v};
  });
  const render::Environment env = render::prefilter_environment(sky);
  const float up = render::irradiance_along(env.irradiance, Vec3(0, 1, 0)).r;
  const float down = render::irradiance_along(env.irradiance, Vec3(0, -1, 0)).r;
  const float side = render::irradiance_along(env.irradiance, Vec3(1, 0, 0)).r;
  EXPECT_NEAR(up, 1.0f, 0.1f);
  EXPECT_NEAR(down, 0.0f, 0.1f);
  EXPECT_NEAR(side, 0.5f, 0.1f);
  // Just above the horizon the sharp level is white; the roughest mixes in the dark ground.
  const render::RadianceMap& sharp = env.levels.front();
  const render::RadianceMap& rough = env.levels.back();
  EXPECT_GT(sharp.at(sharp.width / 2, sharp.height / 2 - 2).r, 0.95f);
  EXPECT_LT(rough.at(rough.width / 2, rough.height / 2 - 1).r, 0.9f);
  EXPECT_GT(rough.at(rough.width / 2, 0).r, rough.at(rough.width / 2, rough.height - 1).r);
}

TEST(Environment, EquirectangularDirectionsFollowTheEnginesAxes) {
  const Vec3 ahead = render::equirect_direction(0.5f, 0.5f);
  EXPECT_NEAR(ahead.z, 1.0f, 1e-5f);
  const Vec3 right = render::equirect_direction(0.75f, 0.5f);
  EXPECT_NEAR(right.x, 1.0f, 1e-5f);
  EXPECT_NEAR(render::equirect_direction(0.1f, 0.0f).y, 1.0f, 1e-5f);
}

TEST(Environment, TheSplitSumTableHoldsItsKnownLimits) {
  constexpr int size = 32;
  const std::vector<std::uint8_t> t = render::brdf_table(size);
  const auto at = [&](int x, int y, int k) {
    return t[static_cast<std::size_t>((y * size + x) * 4 + k)] / 255.0f;
  };
  // Smooth and seen head on: all of F0 comes back, nothing added.
  EXPECT_NEAR(at(size - 1, 0, 0), 1.0f, 0.05f);
  EXPECT_NEAR(at(size - 1, 0, 1), 0.0f, 0.03f);
  // Scale and bias never give more than all the light.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) EXPECT_LE(at(x, y, 0) + at(x, y, 1), 1.02f);
  // Grazing on a smooth surface, the bias (Fresnel's rise) is at its largest.
  EXPECT_GT(at(0, 0, 1), at(size - 1, 0, 1));
}

}  // namespace
