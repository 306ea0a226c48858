/*
 * Finds the pose of a camera frame within a named site map, loading a map on its first request and
 * keeping it by name. A request passes through the map's entry, a check of the frame, then the
 * entry's last answer, and reaches the localiser only if that answer does not fit. A failed load
 * leaves the entry without a localiser, which is how later requests recognise it.
 */
#include "sitemap/sight/map_localiser.hpp"

#include <algorithm>
#include <opencv2/core.hpp>

#include "sitemap/site_map_file.hpp"

namespace sitemap {

MapLocaliser::MapLocaliser(std::filesystem::path content, LocaliserSettings settings)
    : content_(std::move(content)), settings_(settings) {}

MapLocaliser::~MapLocaliser() = default;

MapLocaliser::Loaded& MapLocaliser::loaded(const std::string& site_map) {
  // A std::map keeps its entries in place, so the reference returned stays valid when other maps
  // are added.
  auto [at, fresh] = maps_.try_emplace(site_map);
  Loaded& l = at->second;
  if (!fresh) return l;
  MapReadResult read = read_site_map((content_ / site_map).string());
  if (!read.map) {
    l.error = read.error;
    return l;
  }
  l.map = std::make_unique<SiteMap>(std::move(*read.map));
  l.localiser = std::make_unique<Localiser>(*l.map, settings_);
  return l;
}

xr::FramePose MapLocaliser::locate(const std::string& site_map, const xr::CameraFrame& frame) {
  Loaded& l = loaded(site_map);
  xr::FramePose out;
  if (!l.localiser) {
    out.why = l.error;
    return out;
  }
  const std::size_t size =
      static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height);
  if (!frame.grey || frame.width <= 0 || frame.height <= 0 || frame.grey->size() != size) {
    out.why = "the frame has no pixels, or not as many as its size says";
    return out;
  }
  const double k[4] = {frame.fx, frame.fy, frame.cx, frame.cy};
  // The buffers are compared by address. The check above rules out a null one, so an entry's first
  // frame cannot match its null last_pixels.
  if (l.last_pixels == frame.grey && std::equal(k, k + 4, l.last_intrinsics)) return l.last;
  // The localiser only reads the pixels.
  const cv::Mat grey(frame.height, frame.width, CV_8UC1,
                     const_cast<std::uint8_t*>(frame.grey->data()));
  const Localisation found = l.localiser->locate(grey, Intrinsics{k[0], k[1], k[2], k[3]});
  out.found = found.found;
  out.why = found.why;
  out.inliers = found.inliers;
  out.rotation = found.rotation;
  // Only the centre has a length to convert: 4 map units at a scale of 0.5 become 2 metres.
  for (std::size_t i = 0; i < 3; ++i) out.centre[i] = found.centre[i] * l.map->scale;
  l.last_pixels = frame.grey;
  std::copy(k, k + 4, l.last_intrinsics);
  l.last = out;
  return out;
}

}  // namespace sitemap
