/*
 * Reads pictures and encodes PNGs through two OpenCV functions found at run time. The first call
 * to either wrapper opens the library and looks up both symbols; later calls reuse the pointers. A
 * null pointer or an OpenCV exception becomes an empty result, so callers test for emptiness.
 */
#include "sitemap/photo_codecs.hpp"

#include <dlfcn.h>

namespace sitemap {

namespace {

using Imread = cv::Mat (*)(const cv::String&, int);
using Imencode = bool (*)(const cv::String&, cv::InputArray, std::vector<uchar>&,
                          const std::vector<int>&);
// The header's declarations have these types (checked unevaluated: nothing is linked).
static_assert(sizeof(static_cast<Imread>(&cv::imread)) == sizeof(Imread));
static_assert(sizeof(static_cast<Imencode>(&cv::imencode)) == sizeof(Imencode));

// The library's own functions, looked up by their linkage names.
struct Codecs {
  Imread imread = nullptr;
  Imencode imencode = nullptr;

  Codecs() {
    void* library = dlopen(PLINTH_OPENCV_CODECS_FILE, RTLD_NOW | RTLD_LOCAL);
    if (!library) library = dlopen(PLINTH_OPENCV_CODECS_NAME, RTLD_NOW | RTLD_LOCAL);
    if (!library) return;
    // These names encode the parameter types and libstdc++'s string type, but not the return type,
    // so the pointer types above must match the library's functions exactly.
    imread = reinterpret_cast<decltype(imread)>(
        dlsym(library, "_ZN2cv6imreadERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEi"));
    imencode = reinterpret_cast<decltype(imencode)>(
        dlsym(library,
              "_ZN2cv8imencodeERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEERKNS_11_"
              "InputArrayERSt6vectorIhSaIhEERKSB_IiSaIiEE"));
  }
};

// The static local is initialised once, even with several threads, and a failed opening is not
// retried.
const Codecs& codecs() {
  static const Codecs opened;
  return opened;
}

}  // namespace

cv::Mat read_picture_file(const std::string& path, int flags) {
  const Codecs& c = codecs();
  if (!c.imread) return {};
  try {
    return c.imread(path, flags);
  } catch (const cv::Exception&) {
    return {};
  }
}

std::vector<std::uint8_t> encode_png(const cv::Mat& image) {
  const Codecs& c = codecs();
  std::vector<std::uint8_t> png;
  if (!c.imencode) return png;
  try {
    if (!c.imencode(".png", image, png, {})) png.clear();
  } catch (const cv::Exception&) {
    png.clear();
  }
  return png;
}

}  // namespace sitemap
