// The old harbour's AR scene grown to many sculptures: its one AR location (two sculptures)
// copied side by side, every sculpture on the overlay's list, loaded into a world and run until
// tracking is found, the loading bar is full and every sculpture shows.
#pragma once

#include <memory>
#include <string>

#include "engine/core/result.hpp"
#include "engine/core/world.hpp"

namespace bench {

/// Whether the sculptures keep their models (and their controllers the node tracks that come
/// from the model files), or are left as they were authored before models came in.
enum class Models { with, without };

/// The scene file's text with `locations` AR locations, or empty when the authored scene
/// cannot be read.
std::string grown_harbour_text(int locations, Models models = Models::with);

/// A world running the grown scene with every location in sight, 3 s on; refuses when the
/// scene could not be read or loaded.
engine::Result<std::unique_ptr<engine::World>> grown_harbour_world(int locations,
                                                                   Models models = Models::with);

}  // namespace bench
