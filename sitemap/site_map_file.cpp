/*
 * Converts a site map to and from its binary file form. Writing goes through a Writer that appends
 * each field and closes with a checksum of all that precedes it. Reading takes the sections in the
 * same order through one Reader, whose position they share, and each step returns a Failure or
 * nothing, so the first problem stops the decode and names its place. The field order in the
 * encoder and in the read functions must change together, along with the byte sizes in the header.
 */
#include "sitemap/site_map_file.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace sitemap {

namespace {

// std::bit_cast, which the web build's C++ library lacks.
template <class To, class From>
To same_bits(const From& from) {
  // Both types must be the same size, or the memcpy would read or write past one of them. Copying
  // the bytes also avoids the undefined behaviour of reading a float through an integer pointer.
  static_assert(sizeof(To) == sizeof(From));
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

constexpr std::array<char, 8> magic = {'P', 'L', 'S', 'I', 'T', 'M', 'A', 'P'};

// Builds the file in memory. Integers are split by shifting, not by copying their memory, so the
// bytes come out the same whatever the host's byte order.
class Writer {
 public:
  void bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    out_.insert(out_.end(), p, p + n);
  }
  void u16(std::uint16_t v) {
    // Low byte first: 0x1234 is stored as 34 12.
    for (int i = 0; i < 2; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void u64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  // Floats travel as the integer with the same bits, and so share its byte order.
  void f32(float v) { u32(same_bits<std::uint32_t>(v)); }
  void f64(double v) { u64(same_bits<std::uint64_t>(v)); }
  std::vector<std::uint8_t>& result() { return out_; }

 private:
  std::vector<std::uint8_t> out_;
};

// Reads from a span that has been checked to hold what is asked; every read is bounded.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::size_t left() const { return bytes_.size() - at_; }
  std::size_t at() const { return at_; }
  // Comparing with what is left, instead of adding n to the position, cannot overflow for a huge
  // n.
  bool has(std::size_t n) const { return n <= left(); }
  std::uint16_t u16() {
    std::uint16_t v = 0;
    for (int i = 0; i < 2; ++i) v = static_cast<std::uint16_t>(v | (next() << (8 * i)));
    return v;
  }
  std::uint32_t u32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(next()) << (8 * i);
    return v;
  }
  std::uint64_t u64() {
    std::uint64_t v = 0;
    // The byte is widened before the shift: the last one moves by 56 bits, which a 32-bit value
    // cannot do.
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(next()) << (8 * i);
    return v;
  }
  float f32() { return same_bits<float>(u32()); }
  double f64() { return same_bits<double>(u64()); }
  void copy(void* to, std::size_t n) {
    std::memcpy(to, bytes_.data() + at_, n);
    at_ += n;
  }

 private:
  // Does no check of its own, nor does copy: ends_inside must have passed for the whole record
  // before its first field is read.
  std::uint32_t next() { return bytes_[at_++]; }
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

struct Failure {
  std::string place;
  std::string message;
};

std::string indexed(const char* section, std::size_t i) {
  return std::string(section) + "[" + std::to_string(i) + "]";
}

// Checks a whole record at once, so that its fields can then be read without further tests. With
// 10 bytes left for points[12], it reports "10 of 142 bytes" at that place.
std::optional<Failure> ends_inside(const Reader& r, std::size_t need, const std::string& place) {
  if (r.has(need)) return std::nullopt;
  return Failure{place, "the file ends inside it (" + std::to_string(r.left()) + " of " +
                            std::to_string(need) + " bytes)"};
}

// Coordinates beyond this are no site on Earth at any scale a map is made at.
constexpr double max_coordinate = 1.0e7;

// Hands back the two counts only as numbers to be tried: they are within the bounds here, but
// whether the file really holds that many records shows only as they are read.
std::optional<Failure> read_header(Reader& r, std::uint32_t& cameras, std::uint32_t& points) {
  if (auto f = ends_inside(r, header_bytes, "header")) return f;
  std::array<char, 8> m{};
  r.copy(m.data(), m.size());
  // The magic is tested before the version, so that some other kind of file is not reported as a
  // map of a strange version.
  if (m != magic) return Failure{"header", "not a site map (wrong magic)"};
  const std::uint32_t version = r.u32();
  if (version != site_map_version)
    return Failure{"header", "version " + std::to_string(version) + " is not " +
                                 std::to_string(site_map_version) + ", the one this build reads"};
  const std::uint32_t flags = r.u32();
  if (flags != 0) return Failure{"header", "unknown flags " + std::to_string(flags)};
  cameras = r.u32();
  points = r.u32();
  if (cameras > max_cameras)
    return Failure{"header", std::to_string(cameras) + " cameras, more than a map may hold (" +
                                 std::to_string(max_cameras) + ")"};
  if (points > max_points)
    return Failure{"header", std::to_string(points) + " points, more than a map may hold (" +
                                 std::to_string(max_points) + ")"};
  return std::nullopt;
}

std::optional<Failure> read_metadata(Reader& r, SiteMap& map) {
  // Five doubles, three floats and two 32-bit integers: 40 + 12 + 8 = 60 bytes.
  if (auto f = ends_inside(r, metadata_bytes, "metadata")) return f;
  GeoAnchor& a = map.anchor;
  a.latitude = r.f64();
  a.longitude = r.f64();
  a.altitude = r.f64();
  a.heading = r.f64();
  map.scale = r.f64();
  MapQuality& q = map.quality;
  q.mean_error = r.f32();
  q.median_error = r.f32();
  q.p90_error = r.f32();
  q.observations = r.u32();
  q.photo_width = r.u32();
  // These tests are written as "not within" because each comparison with a NaN is false: a NaN
  // latitude fails here, whereas "abs > 90" would let it through.
  if (!(std::abs(a.latitude) <= 90.0)) return Failure{"metadata", "latitude is not in -90..90"};
  if (!(std::abs(a.longitude) <= 180.0))
    return Failure{"metadata", "longitude is not in -180..180"};
  if (!(std::abs(a.altitude) <= 1.0e5)) return Failure{"metadata", "altitude is not sane"};
  if (!(std::abs(a.heading) <= 360.0)) return Failure{"metadata", "heading is not in -360..360"};
  if (!(map.scale > 0.0 && map.scale <= 1.0e6))
    return Failure{"metadata", "scale is not a positive number"};
  for (float e : {q.mean_error, q.median_error, q.p90_error}) {
    if (!(e >= 0.0f && e <= 1.0e6f))
      return Failure{"metadata", "a reprojection error is not a positive number"};
  }
  return std::nullopt;
}

std::optional<Failure> finite_coordinates(const float* v, int n, const std::string& place) {
  for (int i = 0; i < n; ++i) {
    // This has to come first, since a NaN would pass the range test below.
    if (!std::isfinite(v[i])) return Failure{place, "a coordinate is not a number"};
    if (std::abs(v[i]) > max_coordinate) return Failure{place, "a coordinate is out of range"};
  }
  return std::nullopt;
}

std::optional<Failure> read_camera(Reader& r, MapCamera& c, const std::string& place) {
  if (auto f = ends_inside(r, camera_bytes, place)) return f;
  for (float& v : c.centre) v = r.f32();
  for (float& v : c.rotation) v = r.f32();
  if (auto f = finite_coordinates(c.centre.data(), 3, place)) return f;
  if (auto f = finite_coordinates(c.rotation.data(), 9, place)) return f;
  // The rotation's rows must be orthonormal, to the precision a float keeps.
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 3; ++j) {
      double dot = 0.0;
      for (std::size_t k = 0; k < 3; ++k)
        dot += double(c.rotation[3 * i + k]) * c.rotation[3 * j + k];
      // A row with itself must give 1, and two different rows 0. A row stretched by 1.001 gives
      // about 1.002 with itself and is refused.
      if (std::abs(dot - (i == j ? 1.0 : 0.0)) > 1.0e-3)
        return Failure{place, "the rotation is not a rotation"};
    }
  }
  return std::nullopt;
}

std::optional<Failure> read_point(Reader& r, MapPoint& p, const std::string& place) {
  // Three floats, the 16-bit view count and the descriptor: 12 + 2 + 128 = 142 bytes.
  if (auto f = ends_inside(r, point_bytes, place)) return f;
  for (float& v : p.position) v = r.f32();
  p.views = r.u16();
  r.copy(p.descriptor.data(), p.descriptor.size());
  if (auto f = finite_coordinates(p.position.data(), 3, place)) return f;
  if (p.views < 2) return Failure{place, "seen by fewer than 2 photos"};
  return std::nullopt;
}

// Fills `map` as it goes, so after a failure it holds whatever was read until then and must be
// dropped, as decode_site_map does.
std::optional<Failure> decode(std::span<const std::uint8_t> bytes, SiteMap& map) {
  Reader r(bytes);
  std::uint32_t cameras = 0;
  std::uint32_t points = 0;
  if (auto f = read_header(r, cameras, points)) return f;
  if (auto f = read_metadata(r, map)) return f;
  // Never more room than the bytes left could fill: a count past the end costs nothing.
  map.cameras.reserve(std::min<std::size_t>(cameras, r.left() / camera_bytes));
  // A count greater than the file can back ends at the first record that does not fit, with that
  // record's index in the error.
  for (std::size_t i = 0; i < cameras; ++i) {
    if (auto f = read_camera(r, map.cameras.emplace_back(), indexed("cameras", i))) return f;
  }
  map.points.reserve(std::min<std::size_t>(points, r.left() / point_bytes));
  for (std::size_t i = 0; i < points; ++i) {
    if (auto f = read_point(r, map.points.emplace_back(), indexed("points", i))) return f;
  }
  if (auto f = ends_inside(r, checksum_bytes, "checksum")) return f;
  // Taken before the stored checksum is read, since u32 moves the position on and the sum must not
  // cover itself.
  const std::size_t summed = r.at();
  if (r.u32() != crc32(bytes.first(summed)))
    return Failure{"checksum", "the file is damaged (checksum does not match)"};
  // The counts fix the exact length, so extra bytes mean that the header and the contents
  // disagree.
  if (r.left() != 0) return Failure{"end", std::to_string(r.left()) + " bytes after the checksum"};
  return std::nullopt;
}

}  // namespace

// The common reflected CRC-32, worked a byte at a time through a table that is built on the first
// call. The text "123456789" gives 0xCBF43926, and no bytes give 0.
std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      // Eight steps, one for each bit of the index: shift right, and fold in the polynomial when
      // the bit shifted out was 1.
      for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  // The low byte of the running sum, mixed with the next input byte, picks the entry that stands
  // for eight single-bit steps.
  for (std::uint8_t b : bytes) c = table[(c ^ b) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Applies none of the reader's limits. For the result to be read back, the map must already keep
// them: the bounds on counts, metadata and coordinates, orthonormal rotations, and at least 2
// views for each point.
std::vector<std::uint8_t> encode_site_map(const SiteMap& map) {
  Writer w;
  w.bytes(magic.data(), magic.size());
  w.u32(site_map_version);
  w.u32(0);
  w.u32(static_cast<std::uint32_t>(map.cameras.size()));
  w.u32(static_cast<std::uint32_t>(map.points.size()));
  w.f64(map.anchor.latitude);
  w.f64(map.anchor.longitude);
  w.f64(map.anchor.altitude);
  w.f64(map.anchor.heading);
  w.f64(map.scale);
  w.f32(map.quality.mean_error);
  w.f32(map.quality.median_error);
  w.f32(map.quality.p90_error);
  w.u32(map.quality.observations);
  w.u32(map.quality.photo_width);
  for (const MapCamera& c : map.cameras) {
    for (float v : c.centre) w.f32(v);
    for (float v : c.rotation) w.f32(v);
  }
  for (const MapPoint& p : map.points) {
    for (float v : p.position) w.f32(v);
    w.u16(p.views);
    w.bytes(p.descriptor.data(), p.descriptor.size());
  }
  // The argument is worked out before u32 appends anything, so the sum covers just the bytes
  // written so far.
  w.u32(crc32(w.result()));
  // result() returns a reference, so without the move the whole buffer would be copied.
  return std::move(w.result());
}

// Puts the file's name in front of the place and message, and hands the map over only if all of it
// decoded.
MapReadResult decode_site_map(std::span<const std::uint8_t> bytes, const std::string& file) {
  SiteMap map;
  if (auto f = decode(bytes, map))
    return {std::nullopt, file + ": " + f->place + ": " + f->message};
  return {std::move(map), {}};
}

MapReadResult read_site_map(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {std::nullopt, path + ": cannot be opened"};
  // Sized by its header, a map is never larger than this; a longer file is refused unread.
  constexpr std::streamoff largest =
      std::streamoff(header_bytes + metadata_bytes + camera_bytes * max_cameras +
                     point_bytes * max_points + checksum_bytes);
  // The size is found by seeking to the end. A tellg that fails gives -1, which must be caught
  // before the cast to size_t makes it enormous.
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0) return {std::nullopt, path + ": cannot be read"};
  if (size > largest) return {std::nullopt, path + ": header: larger than any site map"};
  in.seekg(0, std::ios::beg);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  // An empty file gets through here, as reading 0 bytes succeeds, and is then refused by the
  // decoder with "0 of 24 bytes" for the header.
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
    return {std::nullopt, path + ": cannot be read"};
  return decode_site_map(bytes, path);
}

std::string write_site_map(const SiteMap& map, const std::string& path) {
  const std::vector<std::uint8_t> bytes = encode_site_map(map);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return path + ": cannot be written";
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // Closing flushes what is still buffered, so a disk that fills up at the last moment shows in
  // the test that follows.
  out.close();
  if (!out) return path + ": cannot be written";
  return {};
}

}  // namespace sitemap
