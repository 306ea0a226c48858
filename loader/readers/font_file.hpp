// TrueType font files, read whole and checked at load. A font named by a bare file name that
// the content folder lacks is looked for among the system's fonts (Debian's DejaVu folder).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/result.hpp"
#include "engine/visual/font.hpp"

namespace loader {

inline constexpr std::uintmax_t max_font_file_bytes = 32u * 1024u * 1024u;

/// The folder of the system's fonts tried after the content folder.
std::filesystem::path system_font_folder();

/// Checks that a font's bytes open as a scalable TrueType face with a Unicode map.
engine::Result<engine::FontPtr> decode_font(std::vector<unsigned char> ttf, std::string source);

/// Reads a font file and checks that a TrueType reader accepts it; read once per process.
engine::Result<engine::FontPtr> read_font(const std::filesystem::path& file, std::string source);

}  // namespace loader
