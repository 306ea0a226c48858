// Writes a photo as a short Y4M video (4:2:0, BT.601 studio range), which Chromium's fake
// camera plays (--use-file-for-fake-video-capture): the browser tests show the phone a real
// photo. An odd last row or column is dropped, as 4:2:0 needs even sides.
//   photo_to_y4m PHOTO OUT.y4m [FRAMES]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "sitemap/photo.hpp"

namespace {

// Clamping comes before rounding, so the result fits a byte: 255.4 gives 255 and -3 gives 0.
unsigned char clamp_byte(double v) {
  return static_cast<unsigned char>(std::lround(v < 0.0 ? 0.0 : (v > 255.0 ? 255.0 : v)));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: photo_to_y4m PHOTO OUT.y4m [FRAMES]\n");
    return 2;
  }
  // atoi gives 0 for text that is no number, so the range check below turns that away too.
  const int frames = argc == 4 ? std::atoi(argv[3]) : 10;
  if (frames < 1 || frames > 1000) {
    std::fprintf(stderr, "photo_to_y4m: FRAMES is 1 to 1000\n");
    return 2;
  }
  const sitemap::ColourPhotoResult photo = sitemap::read_colour_photo(argv[1]);
  if (photo.rgba.empty()) {
    std::fprintf(stderr, "%s\n", photo.error.c_str());
    return 1;
  }
  // Clearing the lowest bit rounds down to even: 427 becomes 426, and 1 becomes 0, which the size
  // check rejects.
  const int w = photo.rgba.cols & ~1;
  const int h = photo.rgba.rows & ~1;
  if (w < 2 || h < 2) {
    std::fprintf(stderr, "%s: too small for a video\n", argv[1]);
    return 1;
  }
  const auto at = [&](int x, int y, int c) {
    return static_cast<double>(photo.rgba.ptr<unsigned char>(y)[x * 4 + c]);
  };
  // Widened before multiplying, so a large picture does not overflow int. With x = 0 and y = the
  // height it gives a plane's size, as used below.
  const auto index = [](int x, int y, int width) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
           static_cast<std::size_t>(x);
  };
  std::vector<unsigned char> y_plane(index(0, h, w));
  std::vector<unsigned char> u_plane(index(0, h / 2, w / 2));
  std::vector<unsigned char> v_plane(u_plane.size());
  // Black gives 16 and white 16 + 0.859 * 255, rounded to 235.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      y_plane[index(x, y, w)] =
          clamp_byte(16.0 + 0.257 * at(x, y, 0) + 0.504 * at(x, y, 1) + 0.098 * at(x, y, 2));
  for (int y = 0; y < h / 2; ++y)
    for (int x = 0; x < w / 2; ++x) {
      // Each chroma sample takes the mean of a 2x2 block; the even w and h keep 2 * x + 1 and 2 *
      // y + 1 inside the picture.
      double r = 0.0, g = 0.0, b = 0.0;
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          r += at(2 * x + dx, 2 * y + dy, 0) / 4.0;
          g += at(2 * x + dx, 2 * y + dy, 1) / 4.0;
          b += at(2 * x + dx, 2 * y + dy, 2) / 4.0;
        }
      // Each row's weights sum to zero, so any grey gives 128 in both planes; pure blue gives U =
      // 240.
      u_plane[index(x, y, w / 2)] = clamp_byte(128.0 - 0.148 * r - 0.291 * g + 0.439 * b);
      v_plane[index(x, y, w / 2)] = clamp_byte(128.0 + 0.439 * r - 0.368 * g - 0.071 * b);
    }
  std::ofstream out(argv[2], std::ios::binary);
  out << "YUV4MPEG2 W" << w << " H" << h << " F30:1 Ip A1:1 C420jpeg\n";
  // The same still is repeated, its planes in the order Y, U, V; at 30 frames a second, the
  // default 10 last a third of a second.
  for (int f = 0; f < frames; ++f) {
    out << "FRAME\n";
    out.write(reinterpret_cast<const char*>(y_plane.data()), std::streamsize(y_plane.size()));
    out.write(reinterpret_cast<const char*>(u_plane.data()), std::streamsize(u_plane.size()));
    out.write(reinterpret_cast<const char*>(v_plane.data()), std::streamsize(v_plane.size()));
  }
  // A failed open or write leaves the stream failed, so one check after the loop covers both.
  if (!out) {
    std::fprintf(stderr, "%s: cannot be written\n", argv[2]);
    return 1;
  }
  return 0;
}
