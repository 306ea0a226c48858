// Registers every component type of the engine (UI, cameras, constraints, players) in the
// component registry. Safe to call more than once.
#pragma once

namespace engine {

void register_engine_types();

}  // namespace engine
