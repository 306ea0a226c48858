// The scenario command `camera PHOTO`, in the native and the web build alike: a run whose
// scenario shows the camera photos finds its locations by sight, through the visual sight
// source and the site map's localiser, as a phone would. The photo is found beside the
// scenario or in the content folder; the scene's backdrop shows it held to the screen, cropped
// about its optical centre, and the AR camera takes that crop's field of view, so a shot draws
// the sculptures over the photo where its own camera sees their places. A
// build without the localiser (one without OpenCV) refuses such scenarios before they run.
#pragma once

#include "engine/core/result.hpp"
#include "engine/core/world.hpp"
#include "sim/command_line/prepared_scenario.hpp"
#include "sim/runner/runner.hpp"

namespace sim {

/// Refused, at its first camera line, when the scenario shows photos and this build cannot.
engine::Result<void> check_camera_lines(const Scenario& scenario);

/// For a scenario with camera lines: the world's sight source becomes the visual one, and the
/// runner's camera lines show it their photos. Nothing otherwise.
void use_camera_photos(engine::World& world, Runner& runner, const PreparedScenario& p);

}  // namespace sim
