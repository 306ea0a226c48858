// Textures: decoded pictures that visual components show, shared by every component that names
// the same file. The pixels are RGBA8, top row first, as decoded; a renderer uploads them when
// it first needs them.
//
// Guarantees: width and height are between 1 and max_texture_side, and the pixels hold exactly
// width × height × 4 bytes. Loaders refuse anything else.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// The widest and tallest texture a loader accepts: every GLES 3.0 device draws 4096.
inline constexpr int max_texture_side = 4096;

struct Texture {
  std::string source;  // the file as authored, for messages and the simulator
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

using TexturePtr = std::shared_ptr<const Texture>;

/// The texture's source, as the simulator shows the setting; "none" when empty.
std::string setting_text(const TexturePtr& texture);

}  // namespace engine
