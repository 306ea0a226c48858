// Reading an authored text (a scene file, a build list, a scenario) whole, with a size cap.
//
// Only regular files are read: a directory, a FIFO, a device or a socket is refused before a
// byte is read, so that no input can block a tool or make it read without end. A file larger
// than the cap is refused as it stands; a stream (standard input) is read up to the cap and
// refused past it. Failures are plain sentences naming the reason ("it is a directory").
#pragma once

#include <cstdint>
#include <filesystem>
#include <istream>
#include <optional>
#include <string>

#include "engine/core/result.hpp"

namespace loader {

/// The text of the file at `path`. `what` names the kind of file in the message about its
/// size ("scene files").
engine::Result<std::string> read_text_file(const std::filesystem::path& path,
                                           std::uintmax_t max_bytes, const char* what);

/// A stream's text to its end, refused once it holds more than `max_bytes`.
engine::Result<std::string> read_text_stream(std::istream& in, std::uintmax_t max_bytes,
                                             const char* what);

}  // namespace loader
