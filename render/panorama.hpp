// The site's picture hung around a perspective camera, so that it turns and tilts with the
// camera as the world does. Facing +z, level, it shows the picture exactly as a flat backdrop
// covering the screen would; turned further, the picture goes on mirrored (seamless all the way
// round), and above or below it its top and bottom rows go on.
#pragma once

#include <string>

#include "engine/camera/camera.hpp"
#include "engine/core/math.hpp"
#include "engine/core/result.hpp"
#include "engine/visual/color.hpp"
#include "render/gl.hpp"
#include "render/shader_program.hpp"

namespace render {

class Panorama {
 public:
  Panorama() = default;
  ~Panorama();
  Panorama(const Panorama&) = delete;
  Panorama& operator=(const Panorama&) = delete;

  /// Refused with the compiler's log when the shader does not build.
  engine::Result<void> build();
  /// Draws `texture` (`size` pixels, mipmapped, its first row the top) over the whole viewport,
  /// `screen` being the app's screen size, as `camera` sees it.
  void draw(const engine::Camera& camera, engine::Vec2 screen, GLuint texture, engine::Vec2 size,
            const engine::Color& color);

 private:
  ShaderProgram program_;
  GLuint sampler_ = 0;
  GLint unproject_ = -1;
  GLint half_tan_ = -1;
  GLint beyond_ = -1;
  GLint color_ = -1;
  GLint texture_ = -1;
};

}  // namespace render
