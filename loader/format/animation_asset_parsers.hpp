#pragma once

namespace loader {

/// Teaches scene files the animation controllers and sound clips of their assets section.
void register_animation_asset_parsers();

}  // namespace loader
