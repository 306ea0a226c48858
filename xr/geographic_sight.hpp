// The geographic localiser: the phone's sight source. The host feeds it the browser's position
// fixes and compass headings as they come; each frame it smooths them and tells, for each AR
// location, whether it is found and where it stands in the AR view.
//
// - Found: the phone is within the location's radius, the latest fix is at least as accurate
//   as the location requires, and both the position and the compass heading have been read
//   for a settling time (so that the first anchor is an average, not one jittery reading). A
//   fix that is too coarse never finds anything.
// - Lost: the phone is farther than the radius plus a margin, or the fixes have been too
//   coarse for the location for longer than a grace time.
// - Anchored: at the ground under the camera plus the offset (east, north, up) from the phone
//   to the location, turned so that the compass heading lies along the camera's line of sight
//   (its view_heading(), which holds as the phone is laid flat), and with its forward axis at
//   its authored heading. A host that turns the camera by the same smoothed heading (the
//   phone's page does) keeps the anchors still in the world while the phone turns. A location
//   stands on the ground the phone stands on; only a location with an authored altitude and
//   fixes whose height is as accurate as the location requires raise or lower it, relative to
//   that altitude and by a few metres at most (a height above sea level against a location
//   without one, or a GPS height metres off, never floats a sculpture).
// - Walking: the view has a place for the phone (view_position(), east and north of where the
//   view began) and anchors each location from there. A host that moves its AR camera by it
//   (the phone's page does) sees the anchors stand where they were placed while the phone
//   walks, as on every AR platform: what the app remembers of a sculpture's place stays true.
//   A host that leaves its camera still sees the anchors come closer instead.
// - Steady: headings pass through a HeadingSmoother (smooth when still, quick when turning,
//   across north without a spin); positions are smoothed over a few seconds (averaged from the
//   first fix on, a fix coarser than the average's accuracy counting for less); a fix that lies
//   far beyond its accuracy from the average is held aside, and starts the average afresh (or,
//   within the jump distance, is averaged in) only once later fixes agree with it, or once nothing
//   has come to gainsay it for a while (a browser may report a position only when it changes): one
//   stray fix among others, however accurate it claims to be, moves nothing and loses nothing; and
//   the view's place for the phone holds still while the phone's position moves less than a hold
//   distance (the larger of a floor and most of the fix's accuracy: a move within it cannot be told
//   from jitter), past which it glides to its new place. While nothing is in sight it follows the
//   position at once, so a location is found where the position says.
//
// Invalid readings (not finite, out of range, a negative accuracy) are ignored. A location
// whose coordinates are out of range is never found; that is logged once.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "xr/geo_position.hpp"
#include "xr/heading_smoother.hpp"
#include "xr/sight_source.hpp"

namespace xr {

/// A position fix as a browser gives it.
struct PositionFix {
  GeoPosition position;   // its altitude counts only when has_altitude
  double accuracy = 0.0;  // metres: the radius the phone is within, horizontally
  bool has_altitude = false;
  double altitude_accuracy = -1.0;  // metres; below 0: unknown
};

struct GeographicTuning {
  double leave_margin = 5.0;          // metres past the radius before a location is lost
  double poor_accuracy_grace = 5.0;   // seconds of too coarse fixes before it is lost
  double settling_time = 2.0;         // seconds of readings before anything is found
  double position_smoothing = 3.0;    // seconds: time constant of the phone's position
  double unusable_accuracy = 100.0;   // metres: coarser fixes do not move the position
  double jump_distance = 25.0;        // metres: a fix farther than this from the position...
  double jump_accuracies = 3.0;       // ...and than this many times its accuracy is a jump...
  int jump_confirmations = 2;         // ...that restarts it once this many later fixes agree,
  double jump_hold_time = 2.5;        // or once no fix has come for this long (seconds) after it
  double outlier_distance = 5.0;      // metres: nearer fixes are never held aside as outlying
  double weight_limit = 10.0;         // the most a coarse fix's time constant is lengthened
  double height_limit = 3.0;          // metres a location stands above or below the phone's ground
  double hold_distance = 2.0;         // metres: the anchor holds within this...
  double hold_accuracy_share = 0.75;  // ...or this share of the fix's accuracy, if larger
  double glide_time = 0.5;            // seconds: time constant of moving to a new place
  double settle_distance = 0.05;      // metres: a glide ends this close to its goal
  HeadingSmoothing heading;
};

class GeographicSight : public SightSource {
 public:
  explicit GeographicSight(GeographicTuning tuning = {});

  /// Takes a position fix; false (and ignored) if it is invalid.
  bool on_position(const PositionFix& fix);
  /// Takes the compass heading of the camera's line of sight, in degrees clockwise from
  /// north; false (and ignored) if it is not finite.
  bool on_heading(double degrees);
  /// The compass stopped: nothing is found until a heading comes again; what is tracked keeps
  /// the last heading.
  void on_heading_lost();

  bool has_position() const { return has_position_; }
  /// The smoothed position of the phone.
  GeoPosition position() const { return smoothed_; }
  bool has_heading() const { return heading_.has_value(); }
  /// The smoothed heading, in [0, 360).
  double heading() const { return heading_.value(); }
  /// Where the AR view has the phone: metres east and north (up is 0) of where the view began,
  /// which is the first position, or one that started the average afresh. Zero without a
  /// position.
  LocalOffset view_position() const { return shown_; }

  /// The host moves its AR camera by view_position() after each frame, from where the scene
  /// placed it: the anchors of a frame are then placed from where the camera will stand.
  void set_camera_walks(bool walks) { camera_walks_ = walks; }
  /// In a WebXR session the host moves its AR camera by the session's own tracking: anchors
  /// then stand in the site's frame (x east, y up, z north, where the view began at
  /// `view_start`'s x and z), whatever the camera's place and heading. None: placed from the
  /// camera, as without a session.
  void set_site_frame(std::optional<engine::Vec3> view_start) { site_start_ = view_start; }
  /// Where the view began: the first position, or one that started the average afresh.
  GeoPosition view_origin() const { return origin_; }

  void begin(const SightFrame& frame) override;
  Sight look(const ARLocation& location, bool tracked) override;
  void forget(const ARLocation& location) override;

 private:
  struct Held {
    double last_good_fix = 0.0;  // real time of the last frame with a fine enough fix
  };

  /// Once a frame: the filters take the readings.
  void advance(const SightFrame& frame);
  /// A new fix: taken, or held aside as a possible jump; true for a confirmed jump.
  bool take_fix(const PositionFix& fix);
  LocalOffset offset_to(const ARLocation& location) const;
  /// Moves the view's place for the phone towards the smoothed position, holding or gliding.
  void walk_view();
  Pose pose_of(const ARLocation& location, const LocalOffset& offset) const;
  bool placed_on_earth(const ARLocation& location, engine::Log& log);

  GeographicTuning tuning_;
  PositionFix fix_;  // the latest fix taken
  bool has_fix_ = false;
  PositionFix incoming_;  // the latest fix given, not yet looked at
  bool has_incoming_ = false;
  PositionFix jump_;         // a fix far from the average, held until later fixes agree with it
  int jump_agreed_ = -1;     // later fixes that agree with jump_; below 0: none held
  bool jump_far_ = false;    // jump_ is past the jump distance (else only outlying)
  double jump_heard_ = 0.0;  // real time jump_ came
  double average_accuracy_ = 0.0;  // the average's accuracy, smoothed like the position
  bool heading_known_ = false;
  bool heading_restarts_ = false;
  double raw_heading_ = 0.0;
  HeadingSmoother heading_;
  GeoPosition smoothed_;
  bool has_position_ = false;
  bool has_altitude_ = false;  // the smoothed position's altitude came from a fix
  double position_age_ = 0.0;  // seconds of fixes since the average began
  GeoPosition origin_;         // where the view began
  LocalOffset shown_;          // view_position()
  LocalOffset shown_before_;   // ...at the end of the frame before
  bool camera_walks_ = false;
  std::optional<engine::Vec3> site_start_;  // set_site_frame()
  bool gliding_ = false;
  bool seen_ = false;      // something was in sight in the frame before
  bool seen_now_ = false;  // ...and in this one, so far

  // This frame, from begin().
  std::uint64_t frame_ = 0;
  bool begun_ = false;
  double now_ = 0.0;
  double step_ = 0.0;
  engine::Vec3 ground_{0.0f};  // under the camera, at the AR session's height
  double eye_height_ = 0.0;
  double view_yaw_ = 0.0;  // the camera's view_heading(), degrees clockwise from +z
  engine::Log* log_ = nullptr;

  std::unordered_map<std::uint64_t, Held> held_;
  std::unordered_set<std::uint64_t> misplaced_;  // locations already logged as misplaced
};

}  // namespace xr
