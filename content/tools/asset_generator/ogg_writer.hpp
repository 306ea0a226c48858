// Mono Ogg Vorbis from float samples, through libvorbis. The stream's last granule position
// is the exact sample count, so a decoder gives back exactly as many samples as went in.
// Same samples and serial number, same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/tools/asset_generator/synth.hpp"

namespace assetgen {

/// Empty when the encoder refuses the settings.
std::vector<std::uint8_t> encode_ogg(const Samples& samples, int rate, float quality,
                                     std::uint32_t serial, const std::string& title);

}  // namespace assetgen
