// The one call that makes every type of the app known: without it a scene file names types the
// registry has never heard of.
#pragma once

namespace host {

/// Registers the component types of the engine, the tracking service and the app, and the
/// scene file parsers for the engine's own setting types. Safe to call more than once.
void register_everything();

}  // namespace host
