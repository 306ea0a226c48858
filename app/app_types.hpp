// Registers every component type of the app in the engine's component registry, so that scene
// files, bindings and the simulator can name them.
#pragma once

namespace app {

/// Safe to call more than once.
void register_app_types();

}  // namespace app
