// `plinth play`: the app in a desktop window, played by hand with a mouse and keyboard (or a
// touch screen), heard through the desktop's sound, watched in an inspector, and kept as a
// scenario that `plinth run` replays to the same transcript.
#pragma once

#include <string>

#include "host/world_setup.hpp"
#include "sim/command_line/command_line.hpp"
#include "sim/output/transcript.hpp"

namespace desktop {

struct PlayOptions {
  host::Options sim;  // content, frame rate, screen and seed, as for `plinth run`
  // The command line's own settings: a replay's header fills in those it leaves out.
  sim::CommandLine command_line;
  sim::Format format = sim::Format::text;
  std::string scene;       // open this scene after the home scene, as `load` does
  float scale = 0.0f;      // window pixels per screen pixel; 0 fits the display
  double max_fps = 60.0;   // frames drawn per second at most (plinth play: its --fps); 0: fps
  std::string record;      // write what is done to this scenario
  std::string replay;      // show this scenario running, then carry on by hand
  std::string transcript;  // write the transcript here ("-": standard output)
  std::string shots;       // folder for shots: the replay's `shot NAME` and P (P: . if none)
  bool inspector = false;  // open with the inspector shown
  std::string inspect;     // open the inspector with its tree opened at this object
  bool open_urls = true;   // hand URLs to the desktop's opener
};

/// Runs the window until it is closed. Exit status: 0; 1 when a replayed expectation failed;
/// 2 for bad input or when there is no display to open a window on.
int play(const PlayOptions& options);

}  // namespace desktop
