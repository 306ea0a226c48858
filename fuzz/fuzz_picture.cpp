// Fuzzes the content loader's picture reader with files from anyone: PNG through libpng, JPEG
// through libjpeg, every other format refused by its first bytes. A picture that decodes is
// 1 to the texture cap a side with exactly its pixels; anything else is a refusal with a reason.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "fuzz/fuzz_verdict.hpp"
#include "loader/readers/texture_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto picture = loader::decode_picture(std::span<const unsigned char>(data, size), "fuzz");
  if (!picture) {
    if (picture.error().message.empty()) std::abort();
    fuzz::refuse(picture.error().message);
    return 0;
  }
  const engine::Texture& t = **picture;
  if (t.width < 1 || t.height < 1 || t.width > engine::max_texture_side ||
      t.height > engine::max_texture_side)
    std::abort();
  if (t.rgba.size() != static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4u)
    std::abort();
  fuzz::accept();
  return 0;
}
