// Words of scenario lines as the window writes them: paths and texts quoted only when the
// scenario reader would split or misread them, numbers in their shortest exact form.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/math.hpp"

namespace desktop {

/// A path or word as one token of a scenario line: bare when it holds no blank or quote and
/// does not start with '#', otherwise in double quotes with " and \ escaped.
std::string scenario_word(std::string_view text);

/// A number as a scenario reads it back exactly (shortest round-trip form).
std::string scenario_number(float value);

/// A screen position, "X Y".
std::string scenario_point(engine::Vec2 position);

}  // namespace desktop
