// The playback component types: AnimationPlayer and AudioPlayer.
#pragma once

namespace engine {

/// Registers them in Registry::shared() under the names scene files use; safe to call
/// again.
void register_playback_types();

}  // namespace engine
