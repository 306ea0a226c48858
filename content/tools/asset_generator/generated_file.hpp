// One file the generator writes, held in memory so that a run can be written out, compared
// with the files already on disk, or checked by the tests without touching the disk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct GeneratedFile {
  std::string path;  // relative to content/assets, with '/' separators
  std::vector<std::uint8_t> bytes;
  std::string what;     // one line for the README: what the asset is
  std::string details;  // size in pixels, length in seconds, clips...
};

}  // namespace assetgen
