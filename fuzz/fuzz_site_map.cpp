// Fuzzes the site map reader: any bytes are refused with a message naming the file, or read as
// a map that writes back to exactly those bytes. Each input is also tried with its checksum
// mended, so that the fuzzer reaches the checks past it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/fuzz_verdict.hpp"
#include "sitemap/site_map_file.hpp"

namespace {

void check(const std::vector<std::uint8_t>& bytes) {
  const sitemap::MapReadResult r = sitemap::decode_site_map(bytes, "f.map");
  if (!r.map) {
    if (r.error.rfind("f.map: ", 0) != 0) std::abort();
    fuzz::refuse(r.error);
    return;
  }
  if (sitemap::encode_site_map(*r.map) != bytes) std::abort();
  fuzz::accept();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes(data, data + size);
  check(bytes);
  if (size >= sitemap::checksum_bytes) {
    const std::size_t body = size - sitemap::checksum_bytes;
    const std::uint32_t crc = sitemap::crc32(std::span(bytes).first(body));
    for (std::size_t i = 0; i < 4; ++i) bytes[body + i] = std::uint8_t(crc >> (8 * i));
    check(bytes);
  }
  return 0;
}
