// The app as a phone's browser runs it: the world on the content the page carries, the
// geographic localiser as every tracking service's sight, the browser's touches, fixes and
// compass readings, and URLs handed back to the page. Nothing here knows the browser, so it
// builds and is tested natively too; web/browser_main.cpp wires it to the page.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/camera/camera.hpp"
#include "engine/core/log.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"
#include "web/touch_router.hpp"
#include "xr/geographic_sight.hpp"
#include "xr/session_alignment.hpp"
#include "xr/sight_source.hpp"
#include "xr/visual_localiser.hpp"

namespace xr {
class VisualSight;
}  // namespace xr

namespace web {

class PageLocaliser;

class WebApp {
 public:
  using Console = std::function<void(const engine::LogLine&)>;
  using UrlHandler = std::function<void(const std::string&)>;

  /// Frame steps outside this range are clamped: a tab in the background resumes with one
  /// long step, which must not jump the app's timed steps by minutes.
  static constexpr double shortest_frame = 1.0 / 240.0;
  static constexpr double longest_frame = 0.1;

  /// Reads the build list of `content` and starts its first scene. Log lines go to `console`;
  /// a content error is logged there and leaves the app not started. Every scene is checked
  /// first unless `per_scene`: the page's content arrives scene by scene, and each is then
  /// checked as it loads (an error refuses the load and is logged).
  WebApp(const std::filesystem::path& content, std::uint32_t seed, Console console,
         UrlHandler open_url, bool per_scene = false);
  ~WebApp();
  WebApp(const WebApp&) = delete;
  WebApp& operator=(const WebApp&) = delete;

  bool started() const { return started_; }
  engine::World& world() { return *world_; }
  xr::GeographicSight& geographic_sight() { return *sight_; }

  /// Runs one frame `seconds` after the previous one, on a screen of this size in pixels.
  void frame(double seconds, engine::Vec2 screen_pixels);

  void on_touches(TouchEventKind kind, const std::vector<BrowserTouch>& changed,
                  const Viewport& viewport);
  void on_position(const xr::PositionFix& fix);
  /// A device orientation: the browser's alpha, beta and gamma, whether they are absolute
  /// (alpha from north), a compass heading when the browser gives one directly (NaN when
  /// not), and the screen's orientation angle (xr/device_heading.hpp). Only an absolute
  /// orientation or a compass heading tells the heading; beta and gamma alone still tilt the
  /// AR camera.
  void on_orientation(double alpha, double beta, double gamma, bool absolute,
                      double compass_heading, double screen_angle = 0.0);
  /// The browser stopped giving orientations (or never will): the AR camera stays as it was.
  void on_orientation_lost();

  /// A WebXR session runs the AR scenes (the page's site/xr_session.js): from the next frame
  /// on, the AR camera stands at session_to_site() * the viewer's pose, and sees with the
  /// session's field of view; the geographic localiser's anchors stand in the site's frame.
  /// Ending it gives the AR camera back to the orientation and the walking view.
  void begin_xr_session();
  void end_xr_session();
  bool in_xr_session() const { return xr_session_; }
  /// The viewer's pose this frame in the session's reference space, in the AR view's axes
  /// (xr::from_webxr), and its view's vertical field of view in degrees.
  void on_xr_viewer(const xr::Pose& viewer, float vertical_field_of_view);
  /// The latest viewer pose, for a localiser to pair with the camera frame taken with it.
  std::optional<xr::Pose> xr_viewer() const { return viewer_; }
  /// Where the session's reference space lies in the site's frame, from a localiser that
  /// found the camera by sight (xr::session_to_site_from): it holds until the next one or the
  /// session's end, and the geographic estimate no longer replaces it.
  void set_session_to_site(const xr::Pose& session_to_site);
  /// The transform in use: a localiser's, else the geographic localiser's coarse one (from
  /// its place for the phone and its compass heading: following them while nothing is found,
  /// held from the find on, and made again when a jump starts its view afresh). None before
  /// the first viewer pose of an AR scene.
  std::optional<xr::Pose> session_to_site() const { return session_to_site_; }
  /// The page sends the camera's frame of this size, with these intrinsics, to its localiser:
  /// the visual source sees the camera from the next frame on.
  void on_camera_frame(int width, int height, double fx, double fy, double cx, double cy);
  /// The page sends no more frames (the camera off, or no site map).
  void on_camera_covered();
  /// The page's localiser answered for a frame it was sent (in the map's frame, metres).
  void on_localised(const xr::FramePose& pose);
  /// The site map the running AR scene's locations are matched against, or "" when none
  /// names one (or the scene is not on site): the page then fetches and runs no localiser.
  std::string site_map() const;

  /// The name of the running scene, or "" before the first.
  std::string scene_name() const;
  /// True while the running scene is on site: it has a location tracking service, and its
  /// main camera is the phone's back camera, which the phone's orientation turns.
  bool in_ar_scene() const { return on_site_; }
  /// In an AR scene with a position fix, what to tell the visitor about the nearest location:
  /// how far and which way it is, or, there, to point the camera at it; "" otherwise.
  std::string guidance() const;

 private:
  /// Before each frame of an AR scene: the main camera takes the phone's tilt and roll, and the
  /// localiser's smoothed heading, the one its anchors are placed by.
  void turn_ar_camera();
  /// Before and after each frame of an AR scene: the main camera stands where the localiser's
  /// view has the phone, from where the scene placed it; the anchors stay where they were put.
  void walk_ar_camera();
  bool looks_on_site() const;
  bool tracks_anything() const;  // a location of the running scene is found
  /// Before and after each frame of an AR scene in a WebXR session: the AR camera at the
  /// session's viewer pose in the site's frame.
  void place_xr_camera();
  void end_xr_camera();
  /// Where the running AR scene's camera stands in the world, when there is one.
  std::optional<xr::Pose> ar_camera_pose() const;
  xr::VisualSight* visual_ = nullptr;
  PageLocaliser* page_localiser_ = nullptr;

  std::unique_ptr<engine::World> world_;
  xr::GeographicSight* sight_ = nullptr;
  std::optional<engine::Quat> phone_view_;     // the back camera, as the last orientation gave it
  engine::Ref<engine::Camera> walked_camera_;  // the AR camera walk_ar_camera() last moved...
  engine::Vec3 camera_start_{0.0f};            // ...and where its scene placed it
  TouchRouter touches_;
  bool started_ = false;
  bool on_site_ = false;  // in_ar_scene(), as the last step left the world

  bool xr_session_ = false;
  std::optional<xr::Pose> viewer_;           // this frame's viewer pose in the session
  float xr_field_of_view_ = 0.0f;            // ...and its view's vertical field of view
  std::optional<xr::Pose> session_to_site_;  // session_to_site()
  bool fine_alignment_ = false;              // ...came from a localiser
  xr::GeoPosition coarse_origin_;            // ...and from this view origin
  engine::Ref<engine::Camera> xr_camera_;    // the AR camera the session moves...
  float authored_field_of_view_ = 0.0f;      // ...and its own field of view, given back after
};

}  // namespace web
