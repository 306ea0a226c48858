// Pictures compared as reference-picture tests do: two pixels differ when one of their channels
// differs by more than a threshold (software rasterisers round edges and gradients a little
// differently), and two pictures match when few enough pixels differ. A difference image shows
// where: the expected picture faded, with the differing pixels in red.
#pragma once

#include <string>

#include "render/picture.hpp"

namespace test {

struct Tolerance {
  int channel = 8;       // of 255: a larger difference in any channel makes a pixel differ
  double share = 0.002;  // of all pixels that may differ
};

struct Comparison {
  bool same_size = false;
  long differing = 0;
  double share = 0.0;
  int largest = 0;  // the largest channel difference seen

  bool within(const Tolerance& t) const { return same_size && share <= t.share; }
  std::string describe() const;
};

Comparison compare(const render::Picture& expected, const render::Picture& actual,
                   const Tolerance& tolerance = {});

render::Picture difference_image(const render::Picture& expected, const render::Picture& actual,
                                 const Tolerance& tolerance = {});

/// A PNG file as a picture; empty when it cannot be read.
render::Picture read_png(const std::string& path);

}  // namespace test
