// Picture files, PNG and JPEG only, decoded into textures.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "engine/core/result.hpp"
#include "engine/visual/texture.hpp"

namespace loader {

/// Pictures larger than this many bytes are refused before they are read.
inline constexpr std::uintmax_t max_picture_file_bytes = 64u * 1024u * 1024u;

/// Decodes a picture held in memory. `source` names it in the texture. The error says why a
/// picture is refused: not a picture, or a side of 0 or more than engine::max_texture_side.
engine::Result<engine::TexturePtr> decode_picture(std::span<const unsigned char> bytes,
                                                  std::string source);

/// Reads a picture file, once per process (see AssetCache), as read_picture_lazily does.
engine::Result<engine::TexturePtr> read_picture(const std::filesystem::path& file,
                                                std::string source);

/// A texture of a picture's bytes, refused as decode_picture refuses it. When the header gives
/// a usable size the pixels are decoded at the texture's first pixels(); pictures whose data
/// then fails come out transparent, with the reason in the texture's `failed`.
engine::Result<engine::TexturePtr> read_picture_lazily(std::vector<unsigned char> bytes,
                                                       std::string source);

/// Reads a whole file of at most `limit` bytes.
engine::Result<std::vector<unsigned char>> read_bytes(const std::filesystem::path& file,
                                                      std::uintmax_t limit);

}  // namespace loader
