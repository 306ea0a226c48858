// The site map's localiser behind the tracking service's visual sight source, natively: each
// site map an AR location names is read from the content folder the first time it is asked
// for and kept, with its localiser. A map that cannot be read answers "not found" with the
// reason, frame after frame, and is read only once.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "sitemap/localiser.hpp"
#include "xr/visual_localiser.hpp"

namespace sitemap {

class MapLocaliser : public xr::VisualLocaliser {
 public:
  explicit MapLocaliser(std::filesystem::path content, LocaliserSettings settings = {});
  ~MapLocaliser() override;

  xr::FramePose locate(const std::string& site_map, const xr::CameraFrame& frame) override;

 private:
  struct Loaded {
    std::unique_ptr<SiteMap> map;
    std::unique_ptr<Localiser> localiser;
    std::string error;
    // The last frame's answer: a frame shown again (the simulator's photo) is not redone.
    // Held, so that its address cannot come back with other pixels.
    std::shared_ptr<const std::vector<std::uint8_t>> last_pixels;
    double last_intrinsics[4] = {0, 0, 0, 0};
    xr::FramePose last;
  };

  Loaded& loaded(const std::string& site_map);

  std::filesystem::path content_;
  LocaliserSettings settings_;
  std::map<std::string, Loaded> maps_;
};

}  // namespace sitemap
