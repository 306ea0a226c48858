// A framebuffer of the renderer's own, to draw a frame into and read it back as a picture:
// multisampled colour and depth, resolved into a plain colour buffer when read.
#pragma once

#include "render/gl.hpp"
#include "render/picture.hpp"

namespace render {

class OffscreenTarget {
 public:
  /// `samples` per pixel for edges; the context's maximum is used if it allows fewer.
  OffscreenTarget(int width, int height, int samples = 4);
  ~OffscreenTarget();
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;

  /// False when the framebuffer could not be made (a size the context refuses, say).
  bool ok() const { return ok_; }
  int width() const { return width_; }
  int height() const { return height_; }

  /// Makes this the framebuffer that drawing goes to.
  void bind();
  /// Waits for the drawing to finish and reads the picture back, top row first.
  Picture read();

 private:
  int width_;
  int height_;
  bool ok_ = false;
  GLuint draw_fbo_ = 0;
  GLuint colour_ = 0;
  GLuint depth_ = 0;
  GLuint resolve_fbo_ = 0;
  GLuint resolved_ = 0;
};

}  // namespace render
