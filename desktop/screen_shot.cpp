/*
 * Draws the world once into an offscreen target of its screen size, rounded to whole pixels, and
 * saves the result as a PNG.
 */
#include "desktop/screen_shot.hpp"

#include <cmath>

#include "desktop/scene_view.hpp"
#include "engine/core/world.hpp"
#include "render/gl.hpp"
#include "render/offscreen_target.hpp"
#include "render/picture.hpp"

namespace desktop {

bool write_shot(SceneView& view, const engine::World& world, const std::string& file,
                std::string& why) {
  const engine::Vec2 screen = world.screen_size();
  render::Picture picture;
  {
    // The target lives only in this block: it is gone once its pixels are in `picture`, before
    // framebuffer 0 is bound and the file written.
    render::OffscreenTarget target(static_cast<int>(std::lround(screen.x)),
                                   static_cast<int>(std::lround(screen.y)));
    if (!target.ok()) {
      why = "no framebuffer of the screen's size";
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      return false;
    }
    target.bind();
    view.draw(world, target.width(), target.height());
    picture = target.read();
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!render::write_png(picture, file)) {
    why = "cannot write " + file;
    return false;
  }
  return true;
}

}  // namespace desktop
