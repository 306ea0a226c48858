// Parsers for the settings of engine components that are not plain values: look-at sources,
// animation controllers and sound clips.
#pragma once

namespace loader {

/// Registers them with the scene file loader; safe to call more than once.
void register_engine_setting_parsers();

}  // namespace loader
