// Ogg pages taken apart into packets and written again, for tests that make long streams from
// a short real one (the checksum is the one libogg checks).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace test {

using OggBytes = std::vector<unsigned char>;

inline std::uint32_t ogg_crc(const OggBytes& bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t r = i << 24;
      for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
      t[i] = r;
    }
    return t;
  }();
  std::uint32_t c = 0;
  for (unsigned char b : bytes) c = (c << 8) ^ table[((c >> 24) ^ b) & 0xffu];
  return c;
}

/// The packets of a stream, in order.
inline std::vector<OggBytes> ogg_packets(const OggBytes& file) {
  std::vector<OggBytes> out;
  OggBytes current;
  std::size_t at = 0;
  while (at + 27 <= file.size()) {
    const std::size_t segments = file[at + 26];
    std::size_t body = at + 27 + segments;
    for (std::size_t s = 0; s < segments; ++s) {
      const std::size_t n = file[at + 27 + s];
      current.insert(current.end(), file.begin() + static_cast<std::ptrdiff_t>(body),
                     file.begin() + static_cast<std::ptrdiff_t>(body + n));
      body += n;
      if (n < 255) out.push_back(std::exchange(current, {}));
    }
    at = body;
  }
  return out;
}

/// A stream of the packets: each of the first three (the headers) on a page of its own, then
/// up to 200 packets a page; a packet after the headers is shorter than 255 bytes.
inline OggBytes ogg_stream(const std::vector<OggBytes>& packets) {
  OggBytes out;
  std::uint32_t sequence = 0;
  const auto page = [&](std::size_t from, std::size_t to, bool last) {
    OggBytes p = {'O', 'g', 'g', 'S', 0};
    p.push_back(from == 0 ? 2 : (last ? 4 : 0));
    const std::uint64_t granule = from < 3 ? 0 : to * 128;
    for (int i = 0; i < 8; ++i) p.push_back(static_cast<unsigned char>(granule >> (8 * i)));
    for (std::uint32_t v : {0x1234u, sequence++, 0u})
      for (int i = 0; i < 4; ++i) p.push_back(static_cast<unsigned char>(v >> (8 * i)));
    OggBytes lacing;
    for (std::size_t i = from; i < to; ++i) {
      lacing.insert(lacing.end(), packets[i].size() / 255, 255);
      lacing.push_back(static_cast<unsigned char>(packets[i].size() % 255));
    }
    p.push_back(static_cast<unsigned char>(lacing.size()));
    p.insert(p.end(), lacing.begin(), lacing.end());
    for (std::size_t i = from; i < to; ++i) p.insert(p.end(), packets[i].begin(), packets[i].end());
    const std::uint32_t crc = ogg_crc(p);
    for (int i = 0; i < 4; ++i)
      p[22 + static_cast<std::size_t>(i)] = static_cast<unsigned char>(crc >> (8 * i));
    out.insert(out.end(), p.begin(), p.end());
  };
  std::size_t at = 0;
  while (at < packets.size()) {
    const std::size_t to = at < 3 ? at + 1 : std::min(packets.size(), at + 200);
    page(at, to, to == packets.size());
    at = to;
  }
  return out;
}

}  // namespace test
