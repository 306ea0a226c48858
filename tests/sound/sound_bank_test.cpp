// Sounds behind the app's clips: real files decoded to float stereo, a tone where there is none.
#include "sound/sound_bank.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sound/sound_decoders.hpp"
#include "tests/sound/ogg_pages.hpp"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// Appends the low `count` bytes of `v`, least significant first, the order RIFF numbers have:
// put(out, 22050, 2) appends 0x22 and then 0x56. `count` must be at most 4, since a shift by 32 or
// more is undefined for a 32-bit value.
void put(Bytes& out, std::uint32_t v, int count) {
  for (int i = 0; i < count; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
// Appends exactly four characters and no terminator, so `id` must hold at least four; the format
// chunk's id is therefore written "fmt " with its space.
void put(Bytes& out, const char* id) {
  out.insert(out.end(), id, id + 4);
}

// One chunk, padded to an even length as RIFF asks.
void chunk(Bytes& out, const char* id, const Bytes& body) {
  put(out, id);
  // The size field gives the body's own length and leaves out the pad byte added below. A 3-byte
  // body states 3 but takes 12 bytes in the file: id, size, body and pad.
  put(out, static_cast<std::uint32_t>(body.size()), 4);
  out.insert(out.end(), body.begin(), body.end());
  if (body.size() % 2) out.push_back(0);
}

// Writes the body of a format chunk: 16 bytes when plain, 40 when extensible. Nothing is checked,
// which lets the tests ask for an unsupported format, zero channels or an absurd rate.
Bytes format_chunk(std::uint32_t format, std::uint32_t channels, std::uint32_t rate,
                   std::uint32_t bits, bool extensible = false) {
  Bytes f;
  // An extensible chunk carries the marker 0xfffe here, and its real format moves to the subformat
  // further down.
  put(f, extensible ? 0xfffe : format, 2);
  put(f, channels, 2);
  put(f, rate, 4);
  // Bytes a second, then bytes a frame: 22050 Hz, 2 channels and 16 bits give 88200 and 4.
  // Multiplying before dividing keeps sample sizes under 8 bits from rounding to zero too early.
  put(f, rate * channels * bits / 8, 4);
  put(f, channels * bits / 8, 2);
  put(f, bits, 2);
  if (extensible) {
    put(f, 22, 2);  // the extension's size
    put(f, bits, 2);
    put(f, 3, 4);       // front left and right
    put(f, format, 2);  // the subformat's first two bytes; the rest of its GUID follows
    // These 14 bytes are plain zeros, so the extensible case asks the reader to go by the
    // subformat's first two bytes alone.
    for (int i = 0; i < 14; ++i) f.push_back(0);
  }
  return f;
}

// Puts the chunks in the order given, and a case leaves one out simply by not listing it. The
// "WAVE" id is part of the body, so the stated size is the file's length less the 8 bytes of
// "RIFF" and the size itself.
Bytes riff(const std::vector<std::pair<const char*, Bytes>>& chunks) {
  Bytes body;
  put(body, "WAVE");
  for (const auto& [id, b] : chunks) chunk(body, id, b);
  Bytes out;
  put(out, "RIFF");
  put(out, static_cast<std::uint32_t>(body.size()), 4);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// Samples of -1..1 in the given encoding.
Bytes encode(const std::vector<double>& samples, std::uint32_t bits, bool floating) {
  Bytes out;
  for (double s : samples) {
    // Float samples take four bytes whatever `bits` says; memcpy takes over the bit pattern
    // without converting the value.
    if (floating) {
      const auto f = static_cast<float>(s);
      std::uint32_t v = 0;
      std::memcpy(&v, &f, 4);
      put(out, v, 4);
    } else if (bits == 8) {
      // 8-bit WAV samples are unsigned with silence at 128: 0.5 becomes 192 and -1 becomes 0. A
      // full 1.0 would give 256, which a byte cannot hold, so the tests' samples stay below it.
      out.push_back(static_cast<unsigned char>(std::lround(128.0 + 128.0 * s)));
    } else {
      // Wider samples are signed: at 16 bits the scale is 32768, so -0.25 becomes -8192.
      const double scale = std::ldexp(1.0, static_cast<int>(bits) - 1);
      const auto v = static_cast<std::int64_t>(std::lround(scale * s));
      // The cast to unsigned keeps the two's complement bits, and put() takes the low bytes of
      // them: -8192 is written as 0x00, 0xE0.
      put(out, static_cast<std::uint32_t>(v), static_cast<int>(bits / 8));
    }
  }
  return out;
}

fs::path demo_sounds() {
  return fs::path(PLINTH_CONTENT_DIR) / "assets" / "sounds";
}

// An empty sounds folder with a bank over it that collects its notes. The order of the members
// matters: `bank` is built from `path`, and its callback appends to `notes`. The callback holds
// `this`, so a Folder must stay where it was made. It can only be made inside a running test,
// whose name it takes.
struct Folder {
  // One folder a test: CTest runs them side by side.
  fs::path path = fs::path(PLINTH_TEST_OUTPUT) /
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::vector<std::string> notes;
  sound::SoundBank bank{path, 48000, [this](const std::string& n) { notes.push_back(n); }};
  Folder() {
    // Clears what an earlier run left, which a lookup could otherwise find. The bank already
    // exists at this point, but no clip has been asked of it yet.
    fs::remove_all(path);
    fs::create_directories(path);
  }
  void write(const std::string& name, const Bytes& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // bank can read the whole file straight afterwards.
    std::ofstream(path / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
};

// One row of the encodings test; `format` is the WAV format number, 1 for integer PCM and 3 for
// float.
struct Encoding {
  const char* name;
  std::uint32_t format;
  std::uint32_t bits;
  std::uint32_t channels;
  bool extensible;
};

TEST(SoundBank, ReadsEveryPcmEncodingOfWavToFloatStereoAtItsOwnRate) {
  // Left then right; a mono file plays its one channel on both sides.
  const std::vector<double> stereo = {0.5, -0.25, -1.0, 0.75, 0.0, 0.125};
  for (const Encoding& e :
       {Encoding{"8-bit mono", 1, 8, 1, false}, Encoding{"16-bit stereo", 1, 16, 2, false},
        Encoding{"24-bit mono", 1, 24, 1, false}, Encoding{"32-bit stereo", 1, 32, 2, false},
        Encoding{"float mono", 3, 32, 1, false},
        Encoding{"extensible 16-bit stereo", 1, 16, 2, true}}) {
    SCOPED_TRACE(e.name);
    std::vector<double> written;
    // Each step takes a left and right pair. A mono file gets only the left values, 0.5, -1.0 and
    // 0.0, so both layouts hold three frames.
    for (std::size_t i = 0; i < stereo.size(); i += 2) {
      written.push_back(stereo[i]);
      if (e.channels == 2) written.push_back(stereo[i + 1]);
    }
    // An odd-length chunk before the format: the reader must step over its pad byte.
    const Bytes file =
        riff({{"LIST", Bytes{'I', 'N', 'F'}},
              {"fmt ", format_chunk(e.format, e.channels, 22050, e.bits, e.extensible)},
              {"data", encode(written, e.bits, e.format == 3)}});
    // Three frames are far below the 600 s limit, so the length check plays no part here.
    const auto read = sound::read_wav(file, 600.0);
    ASSERT_TRUE(read) << read.error().text();
    const sound::Pcm& pcm = *read;
    EXPECT_EQ(pcm.rate, 22050);
    ASSERT_EQ(pcm.frames(), 3u);
    // The tolerance is one step of an 8-bit sample, or one 16-bit step for all the wider
    // encodings, which leaves room for a reader that works in 16 bits.
    const double step = e.bits == 8 ? 1.0 / 128.0 : 1.0 / 32768.0;
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(pcm.samples[2 * i], stereo[2 * i], step) << "frame " << i;
      EXPECT_NEAR(pcm.samples[2 * i + 1], e.channels == 2 ? stereo[2 * i + 1] : stereo[2 * i], step)
          << "frame " << i;
    }
  }
}

TEST(SoundBank, RefusesAWavItCannotReadAndSaysWhy) {
  const Bytes format = format_chunk(1, 1, 22050, 16);
  const Bytes samples = encode({0.5, 0.25}, 16, false);
  Bytes cut_format = format;
  // Ten bytes end in the middle of the byte rate, before the bits per sample. The chunk's size
  // field will say 10 as well, so the file is well formed around a format that is too short.
  cut_format.resize(10);
  Bytes not_riff = riff({{"fmt ", format}, {"data", samples}});
  // Only the first id is changed, so the refusal can come from nothing else in the file.
  std::memcpy(not_riff.data(), "RIFX", 4);
  // Each case spoils one thing. "less than a frame" has 3 bytes where a 16-bit stereo frame needs
  // 4; "longer than its clip" has 24,000 one-byte frames at 8000 Hz, which is 3.0 s against the
  // 2.0 s passed below.
  const struct {
    const char* name;
    Bytes file;
    const char* why;  // the place and the message
  } cases[] = {
      {"empty", Bytes{}, ": not a RIFF WAVE file"},
      {"another RIFF", not_riff, ": not a RIFF WAVE file"},
      {"no format", riff({{"data", samples}}), ": it has no format chunk"},
      {"no data", riff({{"fmt ", format}}), ": it has no data chunk"},
      {"cut format", riff({{"fmt ", cut_format}, {"data", samples}}),
       ": format chunk: it is cut short"},
      {"ADPCM", riff({{"fmt ", format_chunk(2, 1, 22050, 4)}, {"data", samples}}),
       ": format chunk: its encoding (format 2, 4 bits) is not integer or float PCM"},
      {"no channels", riff({{"fmt ", format_chunk(1, 0, 22050, 16)}, {"data", samples}}),
       ": format chunk: it names no channels"},
      {"less than a frame", riff({{"fmt ", format_chunk(1, 2, 22050, 16)}, {"data", {1, 2, 3}}}),
       ": data chunk: it holds no samples"},
      // Rates a resampler would blow up (1 Hz to 48 kHz is 48,000 times the samples) or that
      // no player makes.
      {"1 Hz", riff({{"fmt ", format_chunk(1, 1, 1, 16)}, {"data", samples}}),
       ": format chunk: its rate is 1 Hz; sounds may have 8000 to 192000 Hz"},
      {"7999 Hz", riff({{"fmt ", format_chunk(1, 1, 7999, 16)}, {"data", samples}}),
       ": format chunk: its rate is 7999 Hz; sounds may have 8000 to 192000 Hz"},
      {"192001 Hz", riff({{"fmt ", format_chunk(1, 1, 192001, 16)}, {"data", samples}}),
       ": format chunk: its rate is 192001 Hz; sounds may have 8000 to 192000 Hz"},
      {"longer than its clip",
       riff({{"fmt ", format_chunk(1, 1, 8000, 8)}, {"data", Bytes(8000 * 3, 128)}}),
       ": data chunk: it lasts 3.0 s, longer than the 2.0 s its clip allows"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = sound::read_wav(c.file, 2.0);
    ASSERT_FALSE(read);
    // The whole text is compared. It starts with a colon because read_wav is given bytes and no
    // file name to put in front.
    EXPECT_EQ(read.error().text(), c.why);
  }
  // At the edges of the rates, and as long as allowed: read.
  for (const std::uint32_t rate : {8000u, 192000u}) {
    // `rate` bytes of 8-bit mono last exactly one second, equal to the limit, so this holds the
    // limit to be inclusive as well as both edge rates. The value 128 is silence.
    const auto read = sound::read_wav(
        riff({{"fmt ", format_chunk(1, 1, rate, 8)}, {"data", Bytes(rate, 128)}}), 1.0);
    ASSERT_TRUE(read) << read.error().text();
    EXPECT_EQ(read->frames(), rate);
  }
  // A data chunk that claims more than the file holds: what is there plays.
  Bytes cut = riff({{"fmt ", format}, {"data", samples}});
  // Takes away the second of two 16-bit samples while the chunk still claims 4 bytes, which leaves
  // one whole frame.
  cut.resize(cut.size() - 2);
  const auto read = sound::read_wav(cut, 2.0);
  ASSERT_TRUE(read) << read.error().text();
  EXPECT_EQ(read->frames(), 1u);
}

TEST(SoundBank, DecodesEveryDemoSoundToTheLengthItsSceneStates) {
  // The scenes author each sound's length; the asset generator wrote the files to match.
  std::vector<std::pair<std::string, double>> stated;
  for (const auto& entry : fs::directory_iterator(fs::path(PLINTH_CONTENT_DIR) / "scenes")) {
    std::ifstream in(entry.path());
    const nlohmann::json scene = nlohmann::json::parse(in);
    const auto assets = scene.find("assets");
    // A scene need not have assets or sounds; those without are passed over.
    if (assets == scene.end() || !assets->contains("sounds")) continue;
    for (const auto& [name, sound] : assets->at("sounds").items())
      stated.emplace_back(name, sound.at("length").get<double>());
  }
  // Without this, a wrong folder or a changed scene layout would leave the loop below with nothing
  // to check, and the test would pass.
  ASSERT_GE(stated.size(), 9u) << "the demo's sounds, from the scene files";
  std::vector<std::string> notes;
  sound::SoundBank bank(demo_sounds(), 48000, [&](const std::string& n) { notes.push_back(n); });
  for (const auto& [name, seconds] : stated) {
    SCOPED_TRACE(name);
    const auto pcm = bank.clip(name, seconds);
    // This also rules out the fallback, whose source is "tone" instead of a path.
    EXPECT_EQ(fs::path(pcm->source).filename(), name + ".ogg");
    ASSERT_GT(pcm->rate, 0);
    // Length is frames over the file's own rate, since this bank has no resampler; one percent of
    // the stated length is allowed, 0.08 s for a clip of 8 s.
    EXPECT_NEAR(static_cast<double>(pcm->frames()) / pcm->rate, seconds, 0.01 * seconds);
    float loudest = 0.0f;
    for (float s : pcm->samples) loudest = std::max(loudest, std::abs(s));
    EXPECT_GT(loudest, 0.05f) << "heard, not silence";
    EXPECT_LE(loudest, 1.0f);
  }
  // The part after << is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(notes.empty()) << notes.front();
}

TEST(SoundBank, AClipWithoutAFileOrWithAFileThatDoesNotDecodeSoundsAsATone) {
  Folder f;
  std::ofstream(f.path / "Bells.ogg") << "not a sound at all";
  // A real Ogg file cut after its headers: there is no audio in it.
  std::ifstream real(demo_sounds() / "Waves.ogg", std::ios::binary);
  Bytes head(400);
  real.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  f.write("Waves.ogg", head);
  f.write("Gong.wav", riff({{"fmt ", format_chunk(2, 1, 22050, 4)}, {"data", {1, 2}}}));
  // The order of these four calls fixes the order of the notes, which are checked by index below.
  const auto missing = f.bank.clip("Choir", 8.0);
  const auto broken = f.bank.clip("Bells", 8.0);
  const auto cut = f.bank.clip("Waves", 8.0);
  const auto adpcm = f.bank.clip("Gong", 8.0);
  for (const auto& pcm : {missing, broken, cut, adpcm}) {
    EXPECT_EQ(pcm->source, "tone");
    // A tone is made at the rate the bank was given for its output, not at that of the file it
    // replaces.
    EXPECT_EQ(pcm->rate, 48000);
    EXPECT_GT(pcm->frames(), 48000u) << "a tone of a second and more";
  }
  ASSERT_EQ(f.notes.size(), 4u);
  EXPECT_NE(f.notes[0].find("\"Choir\" plays as a tone (no sound file"), std::string::npos)
      << f.notes[0];
  EXPECT_NE(f.notes[1].find("Bells.ogg: headers: not an Ogg Vorbis file"), std::string::npos)
      << f.notes[1];
  EXPECT_NE(f.notes[2].find("Waves.ogg: headers: "), std::string::npos) << f.notes[2];
  EXPECT_NE(f.notes[3].find("Gong.wav: format chunk: its encoding (format 2"), std::string::npos)
      << f.notes[3];
  // The same pointer comes back, and no fifth note: a tone is kept like a decoded file, so a
  // missing file is not looked for and reported at each play.
  EXPECT_EQ(f.bank.clip("Choir", 8.0), missing) << "decoded and noted once";
  EXPECT_EQ(f.notes.size(), 4u);
}

TEST(SoundBank, FindsAFileByTheClipsNameOrItsSnakeCaseAndDecodesItOnce) {
  EXPECT_EQ(sound::SoundBank::snake_case("SeaShanty"), "sea_shanty");
  EXPECT_EQ(sound::SoundBank::snake_case("bell"), "bell");
  // An underscore already there is not doubled.
  EXPECT_EQ(sound::SoundBank::snake_case("Music_Box"), "music_box");
  Folder f;
  // Only the snake case name exists in the folder, so the clip can be found by no other.
  f.write("sea_shanty.wav",
          riff({{"fmt ", format_chunk(1, 1, 8000, 16)}, {"data", encode({0.5, 0.5}, 16, false)}}));
  const auto pcm = f.bank.clip("SeaShanty", 8.0);
  EXPECT_EQ(fs::path(pcm->source).filename(), "sea_shanty.wav");
  EXPECT_EQ(pcm->rate, 8000) << "no resampler: the file's own rate";
  EXPECT_EQ(f.bank.clip("SeaShanty", 8.0), pcm);
  f.bank.forget("SeaShanty");
  const auto again = f.bank.clip("SeaShanty", 8.0);
  // `pcm` still holds the first result, so its memory cannot be reused and differing pointers do
  // mean a second decoding. The samples are then compared by value.
  EXPECT_NE(again, pcm) << "decoded anew once forgotten";
  EXPECT_EQ(again->samples, pcm->samples);
  EXPECT_TRUE(f.notes.empty());
}

TEST(SoundBank, AResamplerBringsFilesToTheOutputsRateAndItsFailureLeavesATone) {
  Folder f;
  const Bytes at_8000 =
      riff({{"fmt ", format_chunk(1, 1, 8000, 16)}, {"data", encode({0.5, 0.5}, 16, false)}});
  const Bytes at_48000 =
      riff({{"fmt ", format_chunk(1, 1, 48000, 16)}, {"data", encode({0.5, 0.5}, 16, false)}});
  f.write("Slow.wav", at_8000);
  f.write("Ready.wav", at_48000);
  f.write("Odd.wav", at_8000);
  std::vector<std::string> asked;
  // A second bank over the same folder, since the one in Folder has no resampler. Its notes go to
  // the same list.
  sound::SoundBank bank(
      f.path, 48000, [&](const std::string& n) { f.notes.push_back(n); },
      [&](sound::Pcm& pcm, int rate) -> engine::Result<void> {
        asked.push_back(pcm.source);
        if (pcm.source.ends_with("Odd.wav")) return engine::fail("no converter for that");
        pcm.rate = rate;
        return {};
      });
  EXPECT_EQ(bank.clip("Slow", 1.0)->rate, 48000);
  EXPECT_EQ(bank.clip("Ready", 1.0)->rate, 48000);
  EXPECT_EQ(bank.clip("Odd", 1.0)->source, "tone");
  ASSERT_EQ(asked.size(), 2u) << "a file already at the output's rate is left alone";
  ASSERT_EQ(f.notes.size(), 1u);
  EXPECT_NE(f.notes[0].find("Odd.wav: no converter for that"), std::string::npos) << f.notes[0];
}

}  // namespace

namespace {

// Reads a stored file whole. One that cannot be opened gives empty Bytes instead of an error.
Bytes reproducer(const char* name) {
  std::ifstream in(fs::path(PLINTH_TEST_SOURCES) / "reproducers" / name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Files made to crash or exhaust a decoder, each refused with where and why before it takes
// more than its clip's length allows (8 s, as their scene authors it).
TEST(SoundBank, RefusesCraftedFilesBeforeTheyTakeMoreThanTheirClipAllows) {
  // A real stream of silence: three headers and a silent packet of one byte, repeated for 64
  // minutes (90,000 packets, 193 KB).
  std::vector<Bytes> packets = test::ogg_packets(reproducer("silence_head.ogg"));
  ASSERT_GE(packets.size(), 4u);
  const Bytes silent = packets[3];
  ASSERT_EQ(silent.size(), 1u);
  // Keeps the three headers and repeats the silent packet after them. At 48 kHz, 64 minutes over
  // 90,000 packets is 2048 frames for each one-byte packet, so the file's size says little about
  // its decoded length.
  packets.resize(3);
  packets.insert(packets.end(), 90'000, silent);
  const struct {
    const char* name;
    Bytes file;
    const char* extension;
    // A part of the message to look for, not all of it, as the full text starts with the file's
    // path.
    const char* said;
  } cases[] = {
      // A comment count whose table size wraps: stb_vorbis freed 2^29 pointers of it.
      {"comment count wraps", reproducer("comment_count_wraps.ogg"), ".ogg",
       ": its Vorbis headers are damaged"},
      {"comment count wraps, 4,000 entries", reproducer("comment_count_wraps_4000_entries.ogg"),
       ".ogg", ".ogg: headers: its Vorbis headers are damaged"},
      // 396 bytes that stb_vorbis decoded to 2 GB.
      {"garbage after the headers", reproducer("garbage_decodes_to_2GB.ogg"), ".ogg",
       ".ogg: headers: "},
      {"64 minutes of silence", test::ogg_stream(packets), ".ogg",
       "audio packets: it lasts more than the 9.8 s its clip allows"},
      // 1 Hz: 48,000 times the samples once resampled.
      {"WAV at 1 Hz", reproducer("wav_1hz_1000_frames.wav"), ".wav",
       "format chunk: its rate is 1 Hz; sounds may have 8000 to 192000 Hz"},
      {"100 KB WAV at 1 Hz",
       riff({{"fmt ", format_chunk(1, 1, 1, 8)}, {"data", Bytes(100'000, 128)}}), ".wav",
       "format chunk: its rate is 1 Hz"},
  };
  Folder f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = f.path / (std::string("Bolero") + c.extension);
    f.write(file.filename().string(), c.file);
    // decode() is called directly because the bank would turn the error into a tone. The limit is
    // somewhat above the authored 8 s: the silence case reports it as 9.8 s.
    const auto decoded = sound::SoundBank::decode(file, sound::allowed_seconds(8.0));
    // The frame count is read only if the check fails, which is just when there is a decoded sound
    // to ask.
    ASSERT_FALSE(decoded) << decoded->frames() << " frames";
    EXPECT_EQ(decoded.error().file, file.string());
    EXPECT_NE(decoded.error().text().find(c.said), std::string::npos) << decoded.error().text();
    fs::remove(file);
  }
}

TEST(SoundBank, PlaysAValidStreamAndRefusesFilesThatAreNotFilesOrTooLarge) {
  Folder f;
  f.write("Quiet.ogg", reproducer("silence_head.ogg"));
  const auto quiet = sound::SoundBank::decode(f.path / "Quiet.ogg", 8.0);
  ASSERT_TRUE(quiet) << quiet.error().text();
  EXPECT_EQ(quiet->rate, 48000);
  EXPECT_GT(quiet->frames(), 0u);
  // A folder with a sound's extension: the name alone must not be enough to have it opened.
  fs::create_directories(f.path / "Folder.ogg");
  const auto folder = sound::SoundBank::decode(f.path / "Folder.ogg", 8.0);
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().text(), (f.path / "Folder.ogg").string() + ": it is not a file");
  // A device that exists and can be read without end, so it has to be refused by its kind before
  // any reading.
  const auto device = sound::SoundBank::decode("/dev/zero", 8.0);
  ASSERT_FALSE(device);
  EXPECT_EQ(device.error().message, "it is not a file");
  {
    std::ofstream big(f.path / "Big.wav", std::ios::binary);
    // Seeking to the cap and writing one byte makes the file one byte too long. The enclosing
    // block closes the stream, so the size is final before decode() looks. The content is no WAV
    // either, so the expected message shows that size is checked first.
    big.seekp(static_cast<std::streamoff>(sound::max_sound_file_bytes));
    big.put(0);  // sparse: one byte past the cap
  }
  const auto big = sound::SoundBank::decode(f.path / "Big.wav", 8.0);
  ASSERT_FALSE(big);
  EXPECT_EQ(big.error().message, "it is larger than the 64 MiB a sound may be");
  // The bank says so once and plays a tone.
  fs::create_symlink(f.path / "Folder.ogg", f.path / "Odd.ogg");
  EXPECT_EQ(f.bank.clip("Odd", 1.0)->source, "tone");
  ASSERT_EQ(f.notes.size(), 1u);
  EXPECT_NE(f.notes[0].find("Odd.ogg: it is not a file"), std::string::npos) << f.notes[0];
}

}  // namespace

TEST(SoundBank, AClipsNameReachesNoFileOutsideTheSoundsFolder) {
  Folder f;
  // Lies in the folder shared by all the tests' folders, where the next test's cleaning would not
  // reach it; hence the removal at the end.
  const fs::path outside = f.path.parent_path() / "outside_the_sounds.wav";
  std::ofstream(outside) << "secret";
  // The folder exists, so "inner/x" is refused for its form and not because its parent is absent.
  fs::create_directories(f.path / "inner");
  fs::create_symlink(outside, f.path / "Leak.wav");
  // The last name holds a single backslash, the separator on Windows; it is refused on other
  // platforms too.
  for (const char* name : {"../outside_the_sounds", "inner/x", "", "a\\b"}) {
    const auto file = sound::SoundBank::file_of(f.path, name);
    ASSERT_FALSE(file.ok()) << name;
    EXPECT_EQ(file.error().message, "a sound's name must not be empty or hold a path");
  }
  // The name itself is plain, so only following the link shows that it leaves the folder.
  const auto leak = sound::SoundBank::file_of(f.path, "Leak");
  ASSERT_FALSE(leak.ok());
  EXPECT_EQ(leak.error().message, "it is a link that leads out of the sounds folder");
  EXPECT_EQ(f.bank.clip("../outside_the_sounds", 8.0)->source, "tone");
  EXPECT_EQ(f.bank.clip("Leak", 8.0)->source, "tone");
  ASSERT_EQ(f.notes.size(), 2u);
  EXPECT_NE(f.notes[1].find("leads out of the sounds folder"), std::string::npos) << f.notes[1];
  // A proper name without a file is no error: the result is ok and holds an empty optional, unlike
  // the refusals above.
  EXPECT_FALSE(sound::SoundBank::file_of(f.path, "Nothing").value().has_value());
  fs::remove(outside);
}
