// Textures: decoded pictures that visual components show, shared by every component that names
// the same file. The pixels are RGBA8, top row first, as decoded; a renderer uploads them when
// it first needs them. A loader may leave the decoding to that moment (a headless run never
// draws, so it never pays for it): then the size is known from the file's header and the
// pixels are made by the first call of pixels().
//
// Guarantees: width and height are between 1 and max_texture_side, and pixels() holds exactly
// width × height × 4 bytes. Loaders refuse anything else.
#pragma once

#include <cstdint>
#include <functional>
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
  /// The pixels once made; read them through pixels().
  mutable std::vector<std::uint8_t> rgba;
  /// Set while the decoding waits for the first pixels(): fills rgba (exactly width × height ×
  /// 4 bytes, transparent when the file's data turns out unreadable) and returns why it failed,
  /// or an empty text.
  mutable std::function<std::string(std::vector<std::uint8_t>&)> pending;
  /// Why the pixels could not be decoded after all, once pixels() has run; empty when they were.
  mutable std::string failed;

  /// The pixels, decoded now if they were left for later.
  const std::vector<std::uint8_t>& pixels() const {
    if (pending) {
      failed = pending(rgba);
      pending = nullptr;
    }
    return rgba;
  }
};

using TexturePtr = std::shared_ptr<const Texture>;

/// The texture's source, as the simulator shows the setting; "none" when empty.
std::string setting_text(const TexturePtr& texture);

}  // namespace engine
