// Sounds behind the app's clips: real files decoded for the output, a tone where there is none.
#include "desktop/sound_bank.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "sim/session.hpp"

namespace {

namespace fs = std::filesystem;

// WAV numbers are little-endian, so the low byte goes first: 0x1234 is written as 34 12.
void put16(std::ofstream& out, std::uint16_t v) {
  out.put(static_cast<char>(v & 0xff)).put(static_cast<char>(v >> 8));
}
void put32(std::ofstream& out, std::uint32_t v) {
  put16(out, static_cast<std::uint16_t>(v & 0xffff));
  put16(out, static_cast<std::uint16_t>(v >> 16));
}

// A 16-bit mono WAV of a 440 Hz sine at half strength.
void write_wav(const fs::path& file, int rate, double seconds) {
  const auto frames = static_cast<std::uint32_t>(rate * seconds);
  std::ofstream out(file, std::ios::binary);
  out.write("RIFF", 4);
  // The RIFF size leaves out its own eight leading bytes: 36 bytes of header remain, plus two per
  // frame. For 11025 frames that is 22086.
  put32(out, 36 + frames * 2);
  out.write("WAVEfmt ", 8);
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 1);  // mono
  put32(out, static_cast<std::uint32_t>(rate));
  // Bytes per second: one channel of two bytes for each frame.
  put32(out, static_cast<std::uint32_t>(rate * 2));
  // Bytes per frame, then bits per sample; both must agree with the mono 16-bit data below.
  put16(out, 2);
  put16(out, 16);
  out.write("data", 4);
  put32(out, frames * 2);
  // The cast goes through the signed type first, because converting a negative double straight to
  // an unsigned integer is undefined.
  for (std::uint32_t i = 0; i < frames; ++i)
    put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(
                   16000.0 * std::sin(2.0 * 3.14159265 * 440.0 * i / rate))));
}

fs::path demo_sounds() {
  return sim::default_content_folder() / "assets" / "sounds";
}

// Members are initialised in the order they stand, and the bank's initialiser reads path, so path
// must come first. The note callback holds this, so a Folder must not be copied or moved.
struct Folder {
  fs::path path = fs::path(PLINTH_TEST_OUTPUT) / "sounds";
  std::vector<std::string> notes;
  desktop::SoundBank bank{path, 48000, [this](const std::string& n) { notes.push_back(n); }};
  Folder() {
    // The tests that use this fixture share one folder, so a sound left by one of them could
    // otherwise be found by the next.
    fs::remove_all(path);
    fs::create_directories(path);
  }
};

TEST(SoundBank, DecodesAWavFileFoundByTheClipsNameInStereoAtTheOutputsRate) {
  Folder f;
  write_wav(f.path / "sea_shanty.wav", 22050, 0.5);
  const auto pcm = f.bank.clip("SeaShanty");
  ASSERT_NE(pcm, nullptr);
  EXPECT_EQ(fs::path(pcm->source).filename(), "sea_shanty.wav");
  // Half a second at 48000 Hz is 24000 frames; the resampler may be off by one percent.
  EXPECT_NEAR(static_cast<double>(pcm->frames()), 24000.0, 240.0);
  float loudest = 0.0f;
  for (std::size_t i = 0; i < pcm->frames(); ++i) {
    EXPECT_FLOAT_EQ(pcm->samples[2 * i], pcm->samples[2 * i + 1]) << "mono on both sides";
    loudest = std::max(loudest, std::abs(pcm->samples[2 * i]));
  }
  // The written peak of 16000 on the 16-bit scale is about 0.488.
  EXPECT_NEAR(loudest, 16000.0f / 32768.0f, 0.02f);
  EXPECT_TRUE(f.notes.empty());
  EXPECT_EQ(f.bank.clip("SeaShanty"), pcm) << "decoded once";
}

TEST(SoundBank, DecodesTheDemoContentsOggVorbisSounds) {
  std::vector<std::string> notes;
  desktop::SoundBank bank(demo_sounds(), 48000, [&](const std::string& n) { notes.push_back(n); });
  const auto pcm = bank.clip("SeaShanty");  // authored 6 s long
  ASSERT_NE(pcm, nullptr);
  EXPECT_EQ(fs::path(pcm->source).filename(), "SeaShanty.ogg");
  EXPECT_NEAR(static_cast<double>(pcm->frames()), 6.0 * 48000.0, 48000.0 * 0.01);
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(notes.empty()) << notes.front();
}

TEST(SoundBank, AClipWithoutAFileOrWithAFileThatDoesNotDecodeSoundsAsATone) {
  Folder f;
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // bank looks for it.
  std::ofstream(f.path / "Bells.ogg") << "not a sound at all";
  const auto missing = f.bank.clip("Waves");
  const auto broken = f.bank.clip("Bells");
  for (const auto& pcm : {missing, broken}) {
    ASSERT_NE(pcm, nullptr);
    EXPECT_EQ(pcm->source, "tone");
    EXPECT_GT(pcm->frames(), 48000u) << "a tone of a second and more";
  }
  // One note for each clip, in the order they were asked for: Waves first, then Bells.
  ASSERT_EQ(f.notes.size(), 2u);
  EXPECT_NE(f.notes[0].find("\"Waves\" plays as a tone (no sound file"), std::string::npos)
      << f.notes[0];
  EXPECT_NE(f.notes[1].find("Bells.ogg: not an Ogg Vorbis file"), std::string::npos) << f.notes[1];
}

TEST(SoundBank, NamesItsFilesInSnakeCaseToo) {
  EXPECT_EQ(desktop::SoundBank::snake_case("SeaShanty"), "sea_shanty");
  EXPECT_EQ(desktop::SoundBank::snake_case("bell"), "bell");
  // An underscore already there is not doubled before the capital.
  EXPECT_EQ(desktop::SoundBank::snake_case("Music_Box"), "music_box");
}

}  // namespace
