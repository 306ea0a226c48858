// The visual sight source: the tracking service finds a location by what the camera sees. The
// host shows it the camera's frames; for each AR location that names a site map, the source
// sends the frame to a localiser (off the frame loop) and places the location from the pose it
// gives: the camera's pose in the map's frame, set against where the AR camera stands in the
// world when the frame was taken, gives where the map's frame lies in the world. A location's
// own axes are the map's with y turned over (the map's y points down, the engine's up), in
// metres, so content under it is authored in map coordinates.
//
// - Deterministic: an answer is applied exactly `latency_frames` frames after its frame was
//   sent (the frame loop waits for it if it is late), and the next frame goes out then; the
//   same frames give the same transcript however fast the localiser runs.
// - Found: `agreeing_frames` answers in a row, each with at least `min_inliers` inliers, place
//   the map within `agree_distance` and `agree_degrees` of each other.
// - Still: while answers place the map within those bounds of its anchor, the anchor does not
//   move; a new place is taken only once as many answers in a row agree on it, so one stray
//   answer neither moves nor loses the location.
// - Lost: no answer has fit the anchor for `lose_time` seconds (the camera covered, pointed
//   elsewhere, or shown frames that do not localise). It is found again as at first.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

#include "xr/localiser_worker.hpp"
#include "xr/sight_source.hpp"
#include "xr/visual_localiser.hpp"

namespace xr {

struct VisualTuning {
  int min_inliers = 40;
  double agree_distance = 0.05;  // metres
  double agree_degrees = 2.0;
  int agreeing_frames = 2;
  double lose_time = 1.5;  // seconds
  int latency_frames = 3;
};

class VisualSight : public SightSource {
 public:
  explicit VisualSight(std::unique_ptr<VisualLocaliser> localiser, VisualTuning tuning = {},
                       bool threaded = true);
  ~VisualSight() override;

  /// The camera sees `frame` from the next frame sent on, until another is shown.
  void show(CameraFrame frame);
  /// The camera sees nothing: no frame is sent.
  void cover();
  bool showing() const { return showing_; }

  void begin(const SightFrame& frame) override;
  Sight look(const ARLocation& location, bool tracked) override;
  /// Locations with a site map; the others are left to the script (the simulator's track
  /// lines) or to the host's other source.
  bool answers_for(const ARLocation& location) const override;
  void forget(const ARLocation& location) override;

 private:
  struct Track {
    bool found = false;
    Pose anchor;
    std::optional<Pose> candidate;  // a place answers are agreeing on
    int agreeing = 0;
    double last_fit = 0.0;  // real time of the last answer that fit the anchor
    LocaliserWorker::Ticket ticket;
    std::uint64_t due = 0;
    Pose camera_then;  // the AR camera's pose when the frame in flight was sent
  };

  void apply(Track& track, const FramePose& pose);
  bool agree(const Pose& a, const Pose& b) const;
  bool confirms(Track& track, const Pose& place);

  VisualTuning tuning_;
  std::unique_ptr<VisualLocaliser> localiser_;
  std::unique_ptr<LocaliserWorker> worker_;
  CameraFrame frame_;
  bool showing_ = false;

  // This frame, from begin().
  std::uint64_t frame_number_ = 0;
  double now_ = 0.0;
  std::optional<Pose> camera_;

  std::unordered_map<std::uint64_t, Track> tracks_;
};

/// Where the map's frame lies in the world, for a camera at `camera` (its world pose, engine
/// axes) whose pose in the map's frame is `pose` (photo axes).
Pose map_in_world(const Pose& camera, const FramePose& pose);

}  // namespace xr
