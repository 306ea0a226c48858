/*
 * Draws the scene into an offscreen target, reads the pixels back into a picture in memory, then
 * encodes that to a file. The GL work ends before the disk work starts, so the default framebuffer
 * is bound again whether or not the file can be written.
 */
#include "desktop/screen_shot.hpp"

#include <cmath>
#include <filesystem>

#include "desktop/scene_view.hpp"
#include "engine/core/world.hpp"
#include "render/gl.hpp"
#include "render/offscreen_target.hpp"
#include "render/picture.hpp"

namespace desktop {

engine::Result<void> write_shot(SceneView& view, const engine::World& world,
                                const std::string& file) {
  const engine::Vec2 screen = world.screen_size();
  render::Picture picture;
  {
    // The screen size is in floats, so it is rounded to whole pixels: 1170.6 becomes 1171.
    render::OffscreenTarget target(static_cast<int>(std::lround(screen.x)),
                                   static_cast<int>(std::lround(screen.y)));
    if (!target.ok()) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      return engine::fail("no framebuffer of the screen's size");
    }
    target.bind();
    view.draw(world, target.width(), target.height());
    picture = target.read();
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Written under another name and renamed: whoever watches the folder (an image viewer, a
  // test) sees the picture whole or not at all.
  const std::string part = file + ".part";
  // The overloads taking an error code report failure without throwing, and a failed clean-up is
  // ignored.
  std::error_code error;
  if (!render::write_png(picture, part)) {
    std::filesystem::remove(part, error);
    return engine::fail("cannot write " + file);
  }
  std::filesystem::rename(part, file, error);
  if (error) {
    std::filesystem::remove(part, error);
    return engine::fail("cannot write " + file);
  }
  return {};
}

}  // namespace desktop
