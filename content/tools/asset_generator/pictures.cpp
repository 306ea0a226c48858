/*
 * Gathers the demo's pictures into one list by running the drawing functions one after another, in
 * a fixed order.
 */
#include "content/tools/asset_generator/pictures.hpp"

#include "content/tools/asset_generator/environments.hpp"
#include "content/tools/asset_generator/map_image.hpp"
#include "content/tools/asset_generator/site_pictures.hpp"
#include "content/tools/asset_generator/ui_sprites.hpp"

namespace assetgen {

std::vector<GeneratedFile> draw_pictures(const AuthoredContent& content) {
  std::vector<GeneratedFile> files;
  // Without an authored map this entry is left out and the list starts with the harbour.
  if (content.map) files.push_back(draw_map(*content.map));
  files.push_back(draw_harbour_site());
  files.push_back(draw_cathedral_site());
  files.push_back(draw_pin());
  files.push_back(draw_gallery_backdrop());
  files.push_back(draw_outdoor_environment());
  files.push_back(draw_studio_environment());
  // The non-const reference lets each sprite be moved out instead of copied.
  for (GeneratedFile& f : draw_ui_sprites()) files.push_back(std::move(f));
  files.push_back(draw_app_icon(192));
  files.push_back(draw_app_icon(512));
  files.push_back(draw_maskable_icon(512));
  return files;
}

}  // namespace assetgen
