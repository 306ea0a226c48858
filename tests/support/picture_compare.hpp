// Pictures compared as people see them: with a tolerance per channel and a share of pixels that
// may differ (edges drawn a little differently by another rasteriser), and a difference image
// written when they differ: the reference dimmed, the differing pixels in red.
#pragma once

#include <string>

namespace test {

struct PictureComparison {
  bool same = false;
  long differing = 0;  // pixels beyond the tolerance
  long pixels = 0;
  std::string why;  // when not the same: what differs, and where the difference image is
};

/// Compares two PNG files. `channel_tolerance`: the largest difference of a channel (0..255)
/// that counts as the same; `share_allowed`: the share of pixels that may differ beyond it.
/// When they differ, the difference image goes to `difference_file`.
PictureComparison compare_pictures(const std::string& actual, const std::string& reference,
                                   const std::string& difference_file, int channel_tolerance = 8,
                                   double share_allowed = 0.002);

}  // namespace test
