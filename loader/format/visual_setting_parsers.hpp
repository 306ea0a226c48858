#pragma once

namespace loader {

/// Teaches scene files the settings of the visual components: colours, pictures, fonts,
/// models, image modes and text alignments. Pictures, fonts and models are read when the
/// scene file is loaded; a file that cannot be used refuses the scene file.
void register_visual_setting_parsers();

}  // namespace loader
