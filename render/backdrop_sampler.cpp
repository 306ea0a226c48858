/*
 * Draws a picture into a tiny off-screen target, reads the pixels back and averages them in linear
 * light. The result is kept with the texture name it came from and a call counter, so calls in
 * between return the stored colour without touching GL. The target is made on the first sample and
 * deleted by the destructor, so both need the GL context to be current.
 */
#include "render/backdrop_sampler.hpp"

#include <array>

#include "render/environment.hpp"

namespace render {

namespace {
constexpr int width = 16;
constexpr int height = 8;
}  // namespace

BackdropSampler::~BackdropSampler() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (colour_) glDeleteTextures(1, &colour_);
}

engine::Vec3 BackdropSampler::average(GLuint texture, const ShaderProgram& flat, GLint screen,
                                      FlatBatch& batch) {
  // The counter advances once per call with an unchanged texture: after a sample, 29 calls return
  // the stored mean and the 30th samples again. A different texture name samples at once.
  if (texture == sampled_ && ++frames_since_ < period) return average_;
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  if (!framebuffer_) {
    glGenTextures(1, &colour_);
    glBindTexture(GL_TEXTURE_2D, colour_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, and this texture has one level.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glUseProgram(flat.id());
  glUniform2f(screen, static_cast<float>(width), static_cast<float>(height));
  batch.add(FlatQuad{engine::Vec2(0.0f),
                     engine::Vec2(width, height),
                     {0.0f, 1.0f},
                     {1.0f, 0.0f},
                     engine::Color{1, 1, 1, 1}},
            texture, false);
  batch.flush();
  std::array<std::uint8_t, width * height * 4> pixels{};
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  engine::Vec3 sum(0.0f);
  // Bytes are made linear before summing: half black and half white gives 0.5, whereas converting
  // their mean byte value would give about 0.214. Alpha is ignored.
  for (std::size_t i = 0; i < pixels.size(); i += 4)
    for (int k = 0; k < 3; ++k)
      sum[k] +=
          srgb_to_linear(static_cast<float>(pixels[i + static_cast<std::size_t>(k)]) / 255.0f);
  average_ = sum / static_cast<float>(width * height);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  // Blending is switched on whatever it was before; the viewport, scissor test, depth test and
  // program are not put back here.
  glEnable(GL_BLEND);
  sampled_ = texture;
  frames_since_ = 0;
  return average_;
}

}  // namespace render
