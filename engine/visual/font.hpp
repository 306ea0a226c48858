// Fonts: TrueType files that text components draw with, read whole at load and shared by every
// component that names the same file. A renderer rasterises the glyphs it needs.
//
// Guarantees: the bytes hold a font that a TrueType reader accepted at load.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

struct Font {
  std::string source;  // the file as authored
  std::vector<unsigned char> ttf;
};

using FontPtr = std::shared_ptr<const Font>;

/// The font's source, as the simulator shows the setting; "none" when empty.
std::string setting_text(const FontPtr& font);

}  // namespace engine
