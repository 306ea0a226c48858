/*
 * Draws into a multisampled framebuffer and reads pictures back through a second, single-sampled
 * one. The constructor builds both and records in ok_ whether both are complete. Callers bind(),
 * draw, then read(), which resolves the samples, copies the pixels out and turns them upright.
 * read() leaves the drawing framebuffer bound, so drawing can go on afterwards.
 */
#include "render/offscreen_target.hpp"

#include <algorithm>
#include <cstring>

namespace render {

OffscreenTarget::OffscreenTarget(int width, int height, int samples)
    : width_(width), height_(height) {
  GLint max_samples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
  // Asking for more samples than the driver offers would be a GL error, so 16 becomes 4 where the
  // limit is 4; 0 means no multisampling.
  samples = std::clamp(samples, 0, static_cast<int>(max_samples));
  GLint max_size = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &max_size);
  // A size out of range leaves before any GL object is made.
  if (width < 1 || height < 1 || width > max_size || height > max_size) return;

  glGenRenderbuffers(1, &colour_);
  glBindRenderbuffer(GL_RENDERBUFFER, colour_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  // Depth must have the same sample count as colour, or the framebuffer is incomplete.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
  glGenFramebuffers(1, &draw_fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, draw_fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  const bool drawable = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

  // glReadPixels cannot read a multisampled framebuffer, hence this plain copy to resolve into.
  glGenRenderbuffers(1, &resolved_);
  glBindRenderbuffer(GL_RENDERBUFFER, resolved_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glGenFramebuffers(1, &resolve_fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, resolve_fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolved_);
  const bool readable = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  ok_ = drawable && readable;
}

OffscreenTarget::~OffscreenTarget() {
  for (GLuint fbo : {draw_fbo_, resolve_fbo_})
    if (fbo) glDeleteFramebuffers(1, &fbo);
  for (GLuint rb : {colour_, depth_, resolved_})
    if (rb) glDeleteRenderbuffers(1, &rb);
}

void OffscreenTarget::bind() {
  // Only the framebuffer is bound; the viewport is left to the caller.
  glBindFramebuffer(GL_FRAMEBUFFER, draw_fbo_);
}

Picture OffscreenTarget::read() {
  Picture p;
  if (!ok_) return p;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, draw_fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_fbo_);
  // Resolving samples requires equal rectangles and matching colour formats, here RGBA8 on both
  // sides.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, resolve_fbo_);
  p.width = width_;
  p.height = height_;
  // Widening before the multiplication keeps large sizes from overflowing int.
  p.rgba.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4u);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
  // GL_FRAMEBUFFER sets the read and the draw binding together, undoing the split made above.
  glBindFramebuffer(GL_FRAMEBUFFER, draw_fbo_);
  // GL reads the bottom row first; pictures keep the top row first.
  const std::size_t row = static_cast<std::size_t>(width_) * 4u;
  std::vector<std::uint8_t> swap(row);
  // Rows are swapped in pairs up to the middle: with a height of 5, 0 trades with 4 and 1 with 3,
  // and row 2 stays.
  for (int y = 0; y < height_ / 2; ++y) {
    std::uint8_t* a = p.rgba.data() + static_cast<std::size_t>(y) * row;
    std::uint8_t* b = p.rgba.data() + static_cast<std::size_t>(height_ - 1 - y) * row;
    std::memcpy(swap.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, swap.data(), row);
  }
  return p;
}

}  // namespace render
