#include "tests/support/picture_compare.hpp"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace test {

namespace {

struct Picture {
  int width = 0;
  int height = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> pixels{nullptr, stbi_image_free};
  bool load(const std::string& file) {
    int channels = 0;
    pixels.reset(stbi_load(file.c_str(), &width, &height, &channels, 4));
    return pixels != nullptr;
  }
};

}  // namespace

PictureComparison compare_pictures(const std::string& actual, const std::string& reference,
                                   const std::string& difference_file, int channel_tolerance,
                                   double share_allowed) {
  PictureComparison result;
  Picture a;
  Picture r;
  if (!a.load(actual)) {
    result.why = "cannot read " + actual;
    return result;
  }
  if (!r.load(reference)) {
    result.why = "cannot read the reference " + reference + " (the actual picture is " + actual +
                 "; look at it, and copy it there if it is right)";
    return result;
  }
  if (a.width != r.width || a.height != r.height) {
    result.why = actual + " is " + std::to_string(a.width) + "x" + std::to_string(a.height) +
                 ", the reference " + std::to_string(r.width) + "x" + std::to_string(r.height);
    return result;
  }
  result.pixels = static_cast<long>(a.width) * a.height;
  std::vector<unsigned char> diff(static_cast<std::size_t>(result.pixels) * 4);
  for (long i = 0; i < result.pixels; ++i) {
    const unsigned char* pa = a.pixels.get() + i * 4;
    const unsigned char* pr = r.pixels.get() + i * 4;
    int worst = 0;
    for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(pa[c] - pr[c]));
    unsigned char* pd = diff.data() + i * 4;
    if (worst > channel_tolerance) {
      ++result.differing;
      pd[0] = 255;
      pd[1] = pd[2] = 0;
    } else {
      pd[0] = pd[1] = pd[2] = static_cast<unsigned char>((pr[0] + pr[1] + pr[2]) / 12);
    }
    pd[3] = 255;
  }
  result.same =
      static_cast<double>(result.differing) <= share_allowed * static_cast<double>(result.pixels);
  if (!result.same) {
    stbi_write_png(difference_file.c_str(), a.width, a.height, 4, diff.data(), a.width * 4);
    result.why = std::to_string(result.differing) + " of " + std::to_string(result.pixels) +
                 " pixels differ from " + reference + " by more than " +
                 std::to_string(channel_tolerance) + "; the difference is in " + difference_file +
                 " (red)";
  }
  return result;
}

}  // namespace test
