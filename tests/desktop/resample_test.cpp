// The window's resampler: the shared bank's sounds brought to the device's rate by SDL.
#include "desktop/resample.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

TEST(Resample, ResamplesASoundToTheOutputsRateKeepingItsLengthAndStrength) {
  // Half a second of a 440 Hz sine at half strength, in mono on both sides, at 22050 Hz.
  sound::Pcm pcm;
  pcm.rate = 22050;
  pcm.samples.resize(2 * 11025);
  for (std::size_t i = 0; i < 11025; ++i)
    pcm.samples[2 * i] = pcm.samples[2 * i + 1] = static_cast<float>(
        0.5 * std::sin(2.0 * std::numbers::pi * 440.0 * static_cast<double>(i) / 22050.0));
  ASSERT_TRUE(desktop::resample(pcm, 48000));
  EXPECT_EQ(pcm.rate, 48000);
  EXPECT_NEAR(static_cast<double>(pcm.frames()), 24000.0, 240.0);
  float loudest = 0.0f;
  for (std::size_t i = 0; i < pcm.frames(); ++i) {
    EXPECT_FLOAT_EQ(pcm.samples[2 * i], pcm.samples[2 * i + 1]) << "mono on both sides";
    loudest = std::max(loudest, std::abs(pcm.samples[2 * i]));
  }
  EXPECT_NEAR(loudest, 0.5f, 0.02f);

  const std::size_t frames = pcm.frames();
  ASSERT_TRUE(desktop::resample(pcm, 48000));
  EXPECT_EQ(pcm.frames(), frames) << "at the rate already: left as it is";
}

TEST(Resample, RefusesRatesNoDecoderGivesSoThatItsOutputStaysBounded) {
  // At 1 Hz a second of sound would become 48,000 times its size.
  for (const auto& [from, to] : {std::pair{1, 48000}, std::pair{48000, 1}, std::pair{7999, 48000},
                                 std::pair{192001, 48000}}) {
    sound::Pcm pcm;
    pcm.rate = from;
    pcm.samples.assign(2000, 0.25f);
    const engine::Result<void> done = desktop::resample(pcm, to);
    ASSERT_FALSE(done) << from << " to " << to;
    EXPECT_NE(done.error().message.find("outside 8000 to 192000 Hz"), std::string::npos)
        << done.error().message;
    EXPECT_EQ(pcm.frames(), 1000u) << "left as it was";
  }
}

}  // namespace
