// The demo's sounds, synthesised: a recipe per authored sound name (a sea shanty, waves, a
// growl, a choir, bells...), a soft chime for a name without one. Each lasts exactly its
// authored length and is written as mono Ogg Vorbis.
#pragma once

#include "content/tools/asset_generator/authored_content.hpp"
#include "content/tools/asset_generator/generated_file.hpp"

namespace assetgen {

inline constexpr int sound_sample_rate = 22050;

GeneratedFile synthesise_sound(const AuthoredSound& sound);

}  // namespace assetgen
