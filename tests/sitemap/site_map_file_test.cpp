// The site map file: what is written reads back the same, and every kind of damage is refused
// with the place it was found, never read past the end.
#include "sitemap/site_map_file.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

namespace sitemap {
namespace {

// The tests encode this map, change or cut the bytes at offsets worked out from the section sizes,
// and compare the error that decode_site_map returns. Its values pass the reader's checks (a true
// rotation, 2 to 6 views a point), so a refusal comes from the damage. Descriptors and positions
// differ from point to point, so mixed-up records would show. Bad values are reported ahead of a
// bad checksum, which is why the damage table can leave the checksum stale.
SiteMap small_map() {
  SiteMap m;
  m.anchor = {46.5191, 6.5668, 412.5, 37.25};
  m.scale = 1.0;
  m.quality = {0.21f, 0.14f, 0.43f, 7000, 1600};
  MapCamera c;
  c.centre = {-7.3f, -7.6f, 0.2f};
  c.rotation = {1, 0, 0, 0, 0, -1, 0, 1, 0};
  m.cameras = {c, c};
  for (int i = 0; i < 20; ++i) {
    MapPoint p;
    p.position = {float(i) * 0.5f, -1.25f, 3.0f + float(i)};
    for (int j = 0; j < descriptor_size; ++j)
      p.descriptor[std::size_t(j)] = std::uint8_t(i * 7 + j);
    p.views = std::uint16_t(2 + i % 5);
    m.points.push_back(p);
  }
  return m;
}

// If the bytes are accepted after all, the failure is recorded and the caller still gets the error
// text to compare.
std::string refusal(const std::vector<std::uint8_t>& bytes) {
  const MapReadResult r = decode_site_map(bytes, "site.map");
  EXPECT_FALSE(r.map.has_value());
  return r.error;
}

// Low byte first, whatever the machine's own order: 5 is written as 05 00 00 00. The caller must
// leave four bytes from at onwards.
void put_u32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}

// Copies the float's bits unchanged, so NaN and infinity can be planted too; 2.0f is 0x40000000
// and is written 00 00 00 40.
void put_f32(std::vector<std::uint8_t>& b, std::size_t at, float v) {
  std::uint32_t u = 0;
  std::memcpy(&u, &v, 4);
  put_u32(b, at, u);
}

// The checksum recomputed, so that a test reaches the check it means.
void reseal(std::vector<std::uint8_t>& b) {
  // The checksum covers all the bytes before it. b must be at least checksum_bytes long, or this
  // subtraction wraps round.
  const std::size_t n = b.size() - checksum_bytes;
  put_u32(b, n, crc32(std::span(b).first(n)));
}

constexpr std::size_t cameras_at = header_bytes + metadata_bytes;
// Holds for maps with two cameras, as small_map has.
constexpr std::size_t points_at = cameras_at + 2 * camera_bytes;

TEST(SiteMapFile, RoundTrips) {
  const SiteMap m = small_map();
  const std::vector<std::uint8_t> bytes = encode_site_map(m);
  // Records have fixed sizes, so the length follows from the counts: 2 cameras of 48 bytes take 96
  // and 20 points of 142 take 2840.
  EXPECT_EQ(bytes.size(), points_at + 20 * point_bytes + checksum_bytes);
  const MapReadResult r = decode_site_map(bytes, "site.map");
  ASSERT_TRUE(r.map) << r.error;
  EXPECT_EQ(r.map->anchor.latitude, m.anchor.latitude);
  EXPECT_EQ(r.map->anchor.heading, m.anchor.heading);
  EXPECT_EQ(r.map->quality.median_error, m.quality.median_error);
  EXPECT_EQ(r.map->quality.photo_width, 1600u);
  ASSERT_EQ(r.map->cameras.size(), 2u);
  EXPECT_EQ(r.map->cameras[1].rotation, m.cameras[1].rotation);
  ASSERT_EQ(r.map->points.size(), 20u);
  for (std::size_t i = 0; i < 20; ++i) {
    EXPECT_EQ(r.map->points[i].position, m.points[i].position);
    EXPECT_EQ(r.map->points[i].descriptor, m.points[i].descriptor);
    EXPECT_EQ(r.map->points[i].views, m.points[i].views);
  }
  // Written twice, the same bytes.
  EXPECT_EQ(encode_site_map(*r.map), bytes);
}

TEST(SiteMapFile, AnEmptyMapRoundTrips) {
  // A default SiteMap must therefore pass the reader's own checks on metadata such as the scale.
  const MapReadResult r = decode_site_map(encode_site_map(SiteMap{}), "empty.map");
  ASSERT_TRUE(r.map) << r.error;
  EXPECT_TRUE(r.map->points.empty());
}

TEST(SiteMapFile, TruncatedAtEverySectionIsRefusedThere) {
  const std::vector<std::uint8_t> whole = encode_site_map(small_map());
  struct Cut {
    std::size_t length;
    const char* place;
  };
  // A cut exactly on a boundary is blamed on the section that should have come next: header_bytes
  // alone leaves a whole header and no metadata. Twelve points and 3 bytes end inside points[12],
  // as indices start at 0.
  const Cut cuts[] = {
      {0, "site.map: header: "},
      {7, "site.map: header: "},
      {header_bytes, "site.map: metadata: "},
      {header_bytes + 10, "site.map: metadata: "},
      {cameras_at, "site.map: cameras[0]: "},
      {cameras_at + camera_bytes, "site.map: cameras[1]: "},
      {points_at, "site.map: points[0]: "},
      {points_at + 12 * point_bytes + 3, "site.map: points[12]: "},
      {points_at + 20 * point_bytes, "site.map: checksum: "},
      {whole.size() - 1, "site.map: checksum: "},
  };
  for (const Cut& c : cuts) {
    const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(c.length));
    // rfind with position 0 looks at the start alone, so this asks whether the message begins with
    // the place.
    EXPECT_EQ(refusal(cut).rfind(c.place, 0), 0u) << c.length << ": " << refusal(cut);
  }
}

TEST(SiteMapFile, TruncatedAnywhereIsRefused) {
  const std::vector<std::uint8_t> whole = encode_site_map(small_map());
  // Stops one byte short of the whole file, which would be accepted.
  for (std::size_t n = 0; n < whole.size(); ++n) {
    const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(n));
    EXPECT_FALSE(decode_site_map(cut, "site.map").map) << n;
  }
}

TEST(SiteMapFile, DamageIsRefusedWithItsPlace) {
  const std::vector<std::uint8_t> whole = encode_site_map(small_map());
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Damage {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> apply;
    const char* error;
  };
  // The header holds the version at byte 8, the flags at 12, the camera count at 16 and the point
  // count at 20. With a count of 21, the 4 checksum bytes are taken for the start of points[20],
  // hence 4 of 142. The scale is a double whose top byte is at metadata offset 39; turning 0x3F
  // into 0xBF there makes 1.0 into -1.0. Eight bytes of 0xFF are a NaN.
  const std::vector<Damage> cases = {
      {"wrong magic", [](auto& b) { b[0] = 'X'; },
       "site.map: header: not a site map (wrong magic)"},
      {"wrong version", [](auto& b) { put_u32(b, 8, 2); },
       "site.map: header: version 2 is not 1, the one this build reads"},
      {"unknown flags", [](auto& b) { put_u32(b, 12, 1); }, "site.map: header: unknown flags 1"},
      {"huge point count", [](auto& b) { put_u32(b, 20, 0xFFFFFFFFu); },
       "site.map: header: 4294967295 points, more than a map may hold (4000000)"},
      {"huge camera count", [](auto& b) { put_u32(b, 16, 200000); },
       "site.map: header: 200000 cameras, more than a map may hold (100000)"},
      {"points past the end", [](auto& b) { put_u32(b, 20, 21); },
       "site.map: points[20]: the file ends inside it (4 of 142 bytes)"},
      {"NaN latitude", [](auto& b) { std::memset(b.data() + header_bytes, 0xFF, 8); },
       "site.map: metadata: latitude is not in -90..90"},
      {"negative scale", [](auto& b) { b[header_bytes + 39] = 0xBF; },
       "site.map: metadata: scale is not a positive number"},
      {"NaN camera centre", [&](auto& b) { put_f32(b, cameras_at + camera_bytes + 4, nan); },
       "site.map: cameras[1]: a coordinate is not a number"},
      {"camera not rotated", [](auto& b) { put_f32(b, cameras_at + 12, 2.0f); },
       "site.map: cameras[0]: the rotation is not a rotation"},
      {"NaN coordinate", [&](auto& b) { put_f32(b, points_at + 12 * point_bytes + 8, nan); },
       "site.map: points[12]: a coordinate is not a number"},
      {"infinite coordinate",
       [](auto& b) { put_f32(b, points_at, std::numeric_limits<float>::infinity()); },
       "site.map: points[0]: a coordinate is not a number"},
      {"far coordinate", [](auto& b) { put_f32(b, points_at + 4, 1.0e9f); },
       "site.map: points[0]: a coordinate is out of range"},
      {"seen once",
       [](auto& b) {
         // The view count follows the three position floats, low byte first; this takes point 3
         // from 5 views to 1.
         b[points_at + 3 * point_bytes + 12] = 1;
         b[points_at + 3 * point_bytes + 13] = 0;
       },
       "site.map: points[3]: seen by fewer than 2 photos"},
      {"a flipped descriptor bit", [](auto& b) { b[points_at + 5 * point_bytes + 40] ^= 4; },
       "site.map: checksum: the file is damaged (checksum does not match)"},
      {"bytes after the end",
       [](auto& b) {
         // The counts still say where the checksum is, so the extra bytes are reported as such and
         // not as a bad checksum.
         b.push_back(0);
         b.push_back(0);
       },
       "site.map: end: 2 bytes after the checksum"},
  };
  for (const Damage& d : cases) {
    // A fresh copy each time, so damage does not add up from case to case.
    std::vector<std::uint8_t> b = whole;
    d.apply(b);
    EXPECT_EQ(refusal(b), d.error) << d.what;
  }
}

TEST(SiteMapFile, CamerasPastTheEndAreRefusedWhereTheyRunOut) {
  SiteMap m = small_map();
  // Without points the checksum comes straight after the two cameras. A count of 5 makes the
  // reader take its 4 bytes for the start of cameras[2].
  m.points.clear();
  std::vector<std::uint8_t> b = encode_site_map(m);
  put_u32(b, 16, 5);
  EXPECT_EQ(refusal(b), "site.map: cameras[2]: the file ends inside it (4 of 48 bytes)");
}

TEST(SiteMapFile, RandomDamageNeverCrashesAndIsCaught) {
  const std::vector<std::uint8_t> whole = encode_site_map(small_map());
  // A fixed seed, so a failing round comes up again on the next run.
  std::mt19937 random(7);
  for (int i = 0; i < 2000; ++i) {
    std::vector<std::uint8_t> b = whole;
    const int flips = 1 + int(random() % 4);
    // The mask is 1 to 255 and so changes the byte it hits. Two hits on one byte can still cancel
    // out.
    for (int f = 0; f < flips; ++f) b[random() % b.size()] ^= std::uint8_t(1 + random() % 255);
    if (i % 2) reseal(b);  // half of them with the checksum mended, to reach the value checks
    const MapReadResult r = decode_site_map(b, "site.map");
    // Acceptance is allowed: flips may cancel, and a resealed file with a changed descriptor still
    // holds valid values. What is required is that decoding returns and that a refusal names the
    // file.
    if (!r.map) {
      EXPECT_EQ(r.error.rfind("site.map: ", 0), 0u);
    }
  }
}

TEST(SiteMapFile, AMissingFileIsRefused) {
  EXPECT_EQ(read_site_map("/nonexistent/site.map").error,
            "/nonexistent/site.map: cannot be opened");
}

}  // namespace
}  // namespace sitemap
