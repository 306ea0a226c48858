// The mean colour of a host's backdrop picture (a phone camera's frame, a GL texture the host
// keeps), for a light that matches its site: the picture drawn into a 16 × 8 target through its
// mipmaps and read back, once every `period` frames, so that the read-back's stall is rare.
#pragma once

#include "engine/core/math.hpp"
#include "render/flat_batch.hpp"
#include "render/gl.hpp"
#include "render/shader_program.hpp"

namespace render {

class BackdropSampler {
 public:
  static constexpr int period = 30;

  BackdropSampler() = default;
  ~BackdropSampler();
  BackdropSampler(const BackdropSampler&) = delete;
  BackdropSampler& operator=(const BackdropSampler&) = delete;

  /// The picture's mean linear colour, sampled again when `period` frames have passed since the
  /// last sample or the texture changed. Draws with `flat` (whose screen uniform is `screen`)
  /// and `batch`, then binds the framebuffer that was bound.
  engine::Vec3 average(GLuint texture, const ShaderProgram& flat, GLint screen, FlatBatch& batch);

 private:
  GLuint framebuffer_ = 0;
  GLuint colour_ = 0;
  GLuint sampled_ = 0;
  int frames_since_ = 0;
  engine::Vec3 average_{0.214f};
};

}  // namespace render
