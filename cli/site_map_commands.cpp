// `plinth map`, `plinth locate` and `plinth map-picture`: site maps made from photos, photos
// localised against them, and the author's view of a map from above, where the build has the
// site map layer.
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "cli/commands.hpp"
#include "sim/command_line/run_command.hpp"
#include "sim/command_line/scene_listing.hpp"
#ifdef PLINTH_SITEMAP
#include "sitemap/camera.hpp"
#include "sitemap/colmap_model.hpp"
#include "sitemap/localiser.hpp"
#include "sitemap/map_builder.hpp"
#include "sitemap/map_picture.hpp"
#include "sitemap/photo.hpp"
#include "sitemap/site_map_file.hpp"
#endif

namespace cli {

namespace {

// Options of the map command. A width of 0 means not given and becomes default_map_width in
// run_map; an empty anchor leaves the built map's anchor as it is.
struct MapArguments {
  std::string photos;
  std::string cameras;
  std::string out;
  int width = 0;
  std::vector<double> anchor;
  double scale = 1.0;
  bool one_camera = false;
  std::string cameras_out;
};

// Options of the map-picture command. An empty scene means that only the map itself is drawn, with
// no object markers.
struct PictureArguments {
  std::string map;
  std::string scene;
  std::string out;
  int size = 1024;
};

// Options of the locate command. Intrinsics can come from several places, and run_locate takes the
// first that is given: intrinsics, then camera, then a file for each photo, looked up in cameras
// or beside the photo.
struct LocateArguments {
  std::string map;
  std::vector<std::string> photos;
  int width = 0;
  std::string camera;
  std::string cameras;
  std::vector<double> intrinsics;
};

#ifdef PLINTH_SITEMAP
namespace fs = std::filesystem;

constexpr int default_map_width = 1600;

// Lists the photos directly inside dir, without going into subfolders. A folder that cannot be
// opened sets ec and gives an empty list, which run_map then reports as too few photos.
std::vector<fs::path> photos_in(const fs::path& dir) {
  std::vector<fs::path> photos;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    std::string ext = entry.path().extension().string();
    // The extension is lowered so that .JPG matches too. The lambda takes unsigned char because
    // std::tolower is undefined for negative char values.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (entry.is_regular_file() && (ext == ".jpg" || ext == ".jpeg" || ext == ".png"))
      photos.push_back(entry.path());
  }
  // Directory order is unspecified, so sorting gives the map builder the same photo order on each
  // run.
  std::sort(photos.begin(), photos.end());
  return photos;
}

// Reads the photos at the map's width, with their cameras from `cameras` (NAME.camera files).
bool read_map_photos(
    const std::vector<fs::path>& files,
    const std::function<std::optional<sitemap::Camera>(const fs::path&, std::string&)>& camera_of,
    int width, std::vector<sitemap::MapPhoto>& photos, sim::Reporter& reporter) {
  // The first photo that fails ends the whole read with a message; photos may then hold the
  // earlier ones, so callers must stop on false.
  for (const fs::path& f : files) {
    std::string why;
    std::optional<sitemap::Camera> camera = camera_of(f, why);
    if (!camera) {
      reporter.message(why);
      return false;
    }
    sitemap::PhotoReadResult photo = sitemap::read_photo(f.string());
    if (!photo.error.empty()) {
      reporter.message(photo.error);
      return false;
    }
    // Compared before resizing, because the camera must describe the photo as stored: the factor
    // below is applied to both, and a camera for another size would end up with wrong intrinsics.
    if (photo.grey.cols != camera->width || photo.grey.rows != camera->height) {
      reporter.message(fmt::format("{}: the photo is {}x{}, its camera {}x{}", f.string(),
                                   photo.grey.cols, photo.grey.rows, camera->width,
                                   camera->height));
      return false;
    }
    // The min means photos are only ever shrunk: with width 1600, a photo 4000 pixels wide is read
    // at 1600, while one 800 wide stays at 800.
    const double factor = sitemap::resize_to_width(photo.grey, std::min(width, photo.grey.cols));
    // Intrinsics are in pixels, so they must follow the photo's resize.
    camera->intrinsics = sitemap::scaled(camera->intrinsics, factor);
    // The size is taken from the resized photo rather than multiplied by the factor, so rounding
    // cannot make the two disagree.
    camera->width = photo.grey.cols;
    camera->height = photo.grey.rows;
    photos.push_back({f.filename().string(), photo.grey, *camera});
  }
  return true;
}

// Gets a camera for each photo, from files or from structure from motion, then reads the photos,
// builds the map, sets its anchor and scale, writes it and prints a summary. Each failure is
// reported and ends the run with exit_bad_input, before any later step.
int run_map(const sim::CommandLine&, sim::Reporter& reporter, const MapArguments& a) {
  const auto started = std::chrono::steady_clock::now();
  const std::vector<fs::path> files = photos_in(a.photos);
  if (files.size() < 2) {
    reporter.message(a.photos + ": fewer than 2 photos (.jpg, .jpeg, .png) to map");
    return sim::exit_bad_input;
  }
  const int width = a.width > 0 ? a.width : default_map_width;
  std::vector<sitemap::MapPhoto> photos;
  if (!a.cameras.empty()) {
    // The camera file's name keeps the photo's extension: a.jpg is looked up as a.jpg.camera. The
    // reader's error goes into why, which read_map_photos reports only if there is no camera.
    auto from_files = [&](const fs::path& f, std::string& why) -> std::optional<sitemap::Camera> {
      const fs::path file = fs::path(a.cameras) / (f.filename().string() + ".camera");
      sitemap::CameraReadResult c = sitemap::read_camera_file(file.string());
      why = c.error;
      return c.camera;
    };
    if (!read_map_photos(files, from_files, width, photos, reporter)) return sim::exit_bad_input;
  } else {
    sitemap::ColmapResult sfm = sitemap::cameras_by_colmap(a.photos, width, a.one_camera);
    // Warnings are reported before the error is tested, so they are seen even when structure from
    // motion fails.
    for (const std::string& w : sfm.warnings) reporter.message(w, true);
    if (!sfm.error.empty()) {
      reporter.message(sfm.error);
      return sim::exit_bad_input;
    }
    // Photos without a camera are left out with a warning instead of failing the run. If ten
    // photos are found and two get no camera, the map is built from eight.
    std::vector<fs::path> posed;
    for (const fs::path& f : files) {
      if (sfm.cameras.count(f.filename().string()))
        posed.push_back(f);
      else
        reporter.message(f.string() + ": structure from motion found no camera for it", true);
    }
    if (!a.cameras_out.empty()) {
      std::error_code ec;
      // The error code is not tested here: if the folder could not be made, opening the first file
      // in it fails and is reported below.
      fs::create_directories(a.cameras_out, ec);
      for (const auto& [name, camera] : sfm.cameras) {
        // Named as from_files looks them up, NAME.jpg.camera. The cameras are written as structure
        // from motion gave them, before read_map_photos scales its copies to the map's width.
        const fs::path file = fs::path(a.cameras_out) / (name + ".camera");
        std::ofstream out(file);
        out << sitemap::camera_file_text(camera);
        if (!out) {
          reporter.message(file.string() + ": cannot be written");
          return sim::exit_bad_input;
        }
      }
    }
    auto from_sfm = [&](const fs::path& f, std::string&) -> std::optional<sitemap::Camera> {
      // The at() cannot throw, since posed holds only photos whose names are in sfm.cameras.
      return sfm.cameras.at(f.filename().string());
    };
    if (!read_map_photos(posed, from_sfm, width, photos, reporter)) return sim::exit_bad_input;
  }
  sitemap::MapBuildResult built = sitemap::build_map(photos);
  for (const std::string& w : built.warnings) reporter.message(w, true);
  if (!built.error.empty()) {
    reporter.message(a.out + ": " + built.error);
    return sim::exit_bad_input;
  }
  // The option takes exactly four values, so the vector is either empty or complete.
  if (a.anchor.size() == 4) {
    built.map.anchor = {a.anchor[0], a.anchor[1], a.anchor[2], a.anchor[3]};
  }
  // The scale is only recorded in the map; no point is multiplied by it here.
  built.map.scale = a.scale;
  // The writer returns an empty string on success and the reason otherwise.
  if (std::string why = sitemap::write_site_map(built.map, a.out); !why.empty()) {
    reporter.message(why);
    return sim::exit_bad_input;
  }
  // Covers the whole command up to here: finding cameras, reading photos, building and writing.
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const sitemap::MapQuality& q = built.map.quality;
  // The photo count is of those used, not of those in the folder. The byte count comes from
  // encoding the map again, so it costs a second encoding.
  std::cout << fmt::format(
      "{}: {} points from {} photos at {} px wide; reprojection error mean {:.2f}, median {:.2f}, "
      "90% {:.2f} px over {} observations; {} bytes; {:.1f} s\n",
      a.out, built.map.points.size(), photos.size(), q.photo_width, q.mean_error, q.median_error,
      q.p90_error, q.observations, sitemap::encode_site_map(built.map).size(), seconds);
  return sim::exit_ok;
}

// Builds one JSON object by hand, which keeps the key order and the number of decimals fixed;
// doubled braces are fmt's escape for one. Strings go through nlohmann::json for quoting and
// escaping. A photo not found gives, for example, {"photo": "a.jpg", "found": false, "centre":
// null, "rotation": null, "why": "...", "inliers": 3, "ms": 12.5}.
std::string json_line(const std::string& photo, const sitemap::Localisation& l, double ms) {
  std::string s = fmt::format("{{\"photo\": {}, \"found\": {}", nlohmann::json(photo).dump(),
                              l.found ? "true" : "false");
  if (l.found) {
    const auto& c = l.centre;
    const auto& r = l.rotation;
    // The nine rotation values are written as three rows of three, in their stored order.
    s += fmt::format(
        ", \"centre\": [{:.6f}, {:.6f}, {:.6f}], \"rotation\": [[{:.8f}, {:.8f}, {:.8f}], "
        "[{:.8f}, {:.8f}, {:.8f}], [{:.8f}, {:.8f}, {:.8f}]]",
        c[0], c[1], c[2], r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8]);
  } else {
    // Centre and rotation stay present as null, so a reader finds the same keys either way; why is
    // added only here.
    s += fmt::format(", \"centre\": null, \"rotation\": null, \"why\": {}",
                     nlohmann::json(l.why).dump());
  }
  return s + fmt::format(", \"inliers\": {}, \"ms\": {:.1f}}}", l.inliers, ms);
}

// The same result for people, with fewer decimals. The error and focal fit appear only here, not
// in the JSON line.
std::string text_line(const std::string& photo, const sitemap::Localisation& l, double ms) {
  if (!l.found)
    return fmt::format("{}: not found ({}), {} inliers, {:.1f} ms", photo, l.why, l.inliers, ms);
  const auto& c = l.centre;
  const auto& r = l.rotation;
  return fmt::format(
      "{}: found, centre ({:.4f}, {:.4f}, {:.4f}), rotation [[{:.5f}, {:.5f}, {:.5f}], [{:.5f}, "
      "{:.5f}, {:.5f}], [{:.5f}, {:.5f}, {:.5f}]], {} inliers, error {:.2f} px, focal fit {:.0f} "
      "+- "
      "{:.0f}, {:.1f} ms",
      photo, c[0], c[1], c[2], r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8], l.inliers,
      l.mean_error, l.fitted_focal, l.focal_deviation, ms);
}

// Prints one line for each photo as it is done. Bad input stops at once, leaving earlier lines
// printed, while a photo that is not found is counted and the run goes on.
int run_locate(const sim::CommandLine& cl, sim::Reporter& reporter, const LocateArguments& a) {
  sitemap::MapReadResult read = sitemap::read_site_map(a.map);
  if (!read.map) {
    reporter.message(read.error);
    return sim::exit_bad_input;
  }
  // Intrinsics that hold for all photos; left empty, each photo needs its own camera file in the
  // loop.
  std::optional<sitemap::Intrinsics> given;
  if (a.intrinsics.size() == 4) {
    given = sitemap::Intrinsics{a.intrinsics[0], a.intrinsics[1], a.intrinsics[2], a.intrinsics[3]};
  } else if (!a.intrinsics.empty()) {
    reporter.message("--intrinsics takes fx,fy,cx,cy");
    return sim::exit_bad_input;
  } else if (!a.camera.empty()) {
    sitemap::CameraReadResult c = sitemap::read_camera_file(a.camera);
    if (!c.camera) {
      reporter.message(c.error);
      return sim::exit_bad_input;
    }
    given = c.camera->intrinsics;
  }
  // Built once and used for all the photos, so its set-up is not repeated and not part of the
  // printed times.
  sitemap::Localiser localiser(*read.map);
  const bool json = cl.format == sim::Format::json;
  int not_found = 0;
  for (const std::string& photo : a.photos) {
    std::optional<sitemap::Intrinsics> k = given;
    if (!k) {
      // Beside the photo as NAME.camera, or in the --cameras folder.
      const fs::path beside = photo + ".camera";
      // For photos/a.jpg this is photos/a.jpg.camera, or with --cameras cams it is
      // cams/a.jpg.camera: the photo's own folder is dropped.
      const fs::path file =
          a.cameras.empty()
              ? beside
              : fs::path(a.cameras) / (fs::path(photo).filename().string() + ".camera");
      sitemap::CameraReadResult c = sitemap::read_camera_file(file.string());
      if (!c.camera) {
        reporter.message(photo +
                         ": no intrinsics (give --camera, --cameras or --intrinsics): " + c.error);
        return sim::exit_bad_input;
      }
      k = c.camera->intrinsics;
    }
    // The intrinsics describe the photo as stored, so the factor from this read must be applied to
    // them before locating.
    sitemap::PhotoReadResult p = sitemap::read_photo(photo, a.width);
    if (!p.error.empty()) {
      reporter.message(p.error);
      return sim::exit_bad_input;
    }
    // Started after the photo is read, so the time is that of localising, not of disk access or
    // decoding.
    const auto started = std::chrono::steady_clock::now();
    const sitemap::Localisation l = localiser.locate(p.grey, sitemap::scaled(*k, p.factor));
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    std::cout << (json ? json_line(photo, l, ms) : text_line(photo, l, ms)) << '\n';
    if (!l.found) ++not_found;
  }
  // A photo not found gives exit_failed, which scripts can tell from exit_bad_input for unusable
  // input.
  return not_found == 0 ? sim::exit_ok : sim::exit_failed;
}
// Draws the map with optional markers for a scene's objects, writes the PNG, then prints where
// each marker lies in the map and in the picture.
int run_map_picture(const sim::CommandLine& cl, sim::Reporter& reporter,
                    const PictureArguments& a) {
  sitemap::MapReadResult read = sitemap::read_site_map(a.map);
  if (!read.map) {
    reporter.message(read.error);
    return sim::exit_bad_input;
  }
  // Each marker is labelled with the last part of its object's path, and its y is negated:
  // Site/Lamp at (1, 2, 3) becomes Lamp at (1, -2, 3). A path without a slash is kept whole,
  // because npos + 1 wraps to 0.
  std::vector<sitemap::MapMarker> markers;
  if (!a.scene.empty()) {
    const auto objects = sim::located_objects(a.scene, cl, reporter);
    if (!objects) return sim::exit_bad_input;
    // A location's axes are the map's with y turned over (the map's y points down).
    for (const sim::LocatedObject& o : *objects)
      markers.push_back({o.path.substr(o.path.rfind('/') + 1),
                         {o.position.x, -double{o.position.y}, o.position.z}});
    if (markers.empty())
      reporter.message(fmt::format(
          "warning: the scene \"{}\" has no objects under an AR location with a site map",
          a.scene));
  }
  // The layout takes in the map and the markers, and serves both the drawing and the pixel
  // positions printed below, so the two agree.
  const sitemap::TopViewLayout layout = sitemap::top_view_layout(*read.map, markers, a.size);
  const std::vector<std::uint8_t> png = sitemap::draw_top_view(*read.map, markers, layout);
  std::ofstream out(a.out, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // An empty buffer means there is no picture, which the stream's state alone would not show.
  if (png.empty() || !out) {
    reporter.message(fmt::format("{}: cannot write the picture", a.out));
    return sim::exit_bad_input;
  }
  for (const sitemap::MapMarker& m : markers) {
    const auto px = layout.pixel_of(m.position);
    std::cout << fmt::format("{}: map ({:.3f}, {:.3f}, {:.3f}), pixel ({:.0f}, {:.0f})\n", m.label,
                             m.position[0], m.position[1], m.position[2], px[0], px[1]);
  }
  std::cout << fmt::format("{}: {} points, {} cameras, {} objects, {}x{} px\n", a.out,
                           read.map->points.size(), read.map->cameras.size(), markers.size(),
                           layout.width, layout.height);
  return sim::exit_ok;
}
#else
// Stands in for the three actions in builds without the site map layer: the commands still parse
// and show their help, but running one ends here.
int missing(sim::Reporter& reporter) {
  reporter.message("this build has no site maps (it was built without OpenCV)");
  return sim::exit_bad_input;
}
#endif

}  // namespace

// The checks on the options run during the parse, so run_map is not reached with a missing photo
// folder or a width out of range.
Command add_map_command(CLI::App& app) {
  auto a = std::make_shared<MapArguments>();
  CLI::App* map =
      app.add_subcommand("map",
                         "build a site map from a folder of photos, with their known cameras or by "
                         "structure from motion");
  map->add_option("--photos", a->photos, "folder of the site's photos (.jpg, .jpeg, .png)")
      ->required()
      ->check(CLI::ExistingDirectory);
  map->add_option("--cameras", a->cameras,
                  "folder of their known cameras, NAME.jpg.camera for each NAME.jpg (default: "
                  "found by colmap)")
      ->check(CLI::ExistingDirectory);
  map->add_option("--out", a->out, "the site map file to write")->required();
  // The range is tested only when the option is given, so the default of 0 still reaches run_map.
  map->add_option("--width", a->width, "read the photos at this width (default 1600)")
      ->check(CLI::Range(64, 8192));
  // One argument such as 48.1,11.5,520,90 is split at the commas into four numbers.
  map->add_option("--anchor", a->anchor,
                  "latitude,longitude,altitude,heading of the map's origin and forward axis")
      ->delimiter(',')
      ->expected(4);
  map->add_flag("--one-camera", a->one_camera,
                "without --cameras: one camera took every photo, so find its intrinsics once");
  map->add_option("--cameras-out", a->cameras_out,
                  "without --cameras: write the cameras colmap found into this folder, "
                  "NAME.jpg.camera for each photo, in the map's frame");
  map->add_option("--scale", a->scale, "metres per map unit (default 1)")
      ->check(CLI::Range(1e-6, 1e6));
  // Copies the shared pointer, so the parsed values outlive this function.
  return {map, [a](sim::CommandLine cl, sim::Reporter& reporter) {
#ifdef PLINTH_SITEMAP
            return run_map(cl, reporter, *a);
#else
            (void)cl;
            return missing(reporter);
#endif
          }};
}

// SCENE is not marked as required, so the map can be drawn alone.
Command add_map_picture_command(CLI::App& app) {
  auto a = std::make_shared<PictureArguments>();
  CLI::App* picture = app.add_subcommand(
      "map-picture",
      "draw a site map from above: its points, its photos' cameras and the objects a location "
      "scene places in the map's frame");
  picture->add_option("MAP", a->map, "a site map file (plinth map writes them)")->required();
  picture->add_option("SCENE", a->scene,
                      "a scene's name or build index: its objects under AR locations with a site "
                      "map are drawn at their places");
  picture->add_option("--out", a->out, "the PNG file to write")->required();
  picture->add_option("--size", a->size, "the picture's side in pixels (default 1024)")
      ->check(CLI::Range(64, 8192));
  return {picture, [a](sim::CommandLine cl, sim::Reporter& reporter) {
#ifdef PLINTH_SITEMAP
            return run_map_picture(cl, reporter, *a);
#else
            (void)cl;
            return missing(reporter);
#endif
          }};
}

// No source of intrinsics is required here, since a file beside each photo may serve; run_locate
// reports it when none is found.
Command add_locate_command(CLI::App& app) {
  auto a = std::make_shared<LocateArguments>();
  CLI::App* locate = app.add_subcommand(
      "locate",
      "localise photos against a site map: found or not, the camera's centre and "
      "camera-to-world rotation in the map's frame, inliers and time");
  locate->add_option("MAP", a->map, "a site map file (plinth map writes them)")->required();
  locate->add_option("PHOTO", a->photos, "photos to localise")->required();
  locate
      ->add_option("--width", a->width,
                   "scale each photo to this width first, as a phone frame (intrinsics alike)")
      ->check(CLI::Range(32, 4096));
  locate->add_option("--camera", a->camera,
                     "a camera file (data sets' format) with the intrinsics of the photos as "
                     "stored");
  locate->add_option("--cameras", a->cameras,
                     "folder of camera files, NAME.jpg.camera for each photo (default: beside "
                     "each photo)");
  locate->add_option("--intrinsics", a->intrinsics, "fx,fy,cx,cy of the photos as stored")
      ->delimiter(',')
      ->expected(4);
  return {locate, [a](sim::CommandLine cl, sim::Reporter& reporter) {
#ifdef PLINTH_SITEMAP
            return run_locate(cl, reporter, *a);
#else
            (void)cl;
            return missing(reporter);
#endif
          }};
}

}  // namespace cli
