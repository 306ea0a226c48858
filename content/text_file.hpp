// Reading a content file whole. It reads in large blocks: copying a stream buffer into a string
// stream goes character by character in some C++ libraries, which made reading the scenes
// the larger part of a visit in the web build.
#pragma once

#include <filesystem>
#include <string>

namespace content {

/// The bytes of the file at `path` in `out`; false (and `out` empty) when it cannot be read.
bool read_text_file(const std::filesystem::path& path, std::string& out);

}  // namespace content
