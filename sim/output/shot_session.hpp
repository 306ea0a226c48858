// The pictures of one run for `--shots DIR`: each `shot NAME` drawn into DIR/NAME.png, the
// transcript's lines kept as they pass, and at the end the storyboard beside the pictures.
#pragma once

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/result.hpp"
#include "engine/core/world.hpp"
#include "sim/output/line_tap.hpp"
#include "sim/output/shot_taker.hpp"

namespace sim {

class ShotSession {
 public:
  /// Pictures into `folder`, the transcript passing on to `out`; refuses when no picture can
  /// be taken (no folder, no GL context, a screen larger than the context draws).
  static engine::Result<std::unique_ptr<ShotSession>> create(const std::filesystem::path& folder,
                                                             std::ostream& out, int width,
                                                             int height);

  /// Where the transcript goes while the run lasts.
  std::ostream& out() { return tapped_; }
  /// Takes the picture `name` of the world as it stands, after the transcript's lines so far.
  void take(const engine::World& world, const std::string& name);
  /// Waits for the pictures and writes the storyboard of `file`; refuses when a picture or the
  /// storyboard could not be written.
  engine::Result<void> finish(const std::string& file);
  /// What a finished session leaves, for a note: how many pictures, where to look at them.
  std::string summary() const;

 private:
  ShotSession(std::unique_ptr<ShotTaker> shots, std::ostream& out)
      : shots_(std::move(shots)), tap_(out.rdbuf()), tapped_(&tap_) {}

  std::unique_ptr<ShotTaker> shots_;
  LineTap tap_;
  std::ostream tapped_;
  std::vector<std::size_t> marks_;  // transcript lines written when each shot was taken
};

}  // namespace sim
