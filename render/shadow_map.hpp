// The directional light's shadow map: the depth of what casts shadows, seen along the light by
// an orthographic box fitted around it, one pass a frame. Sampled with comparison (a hardware
// percentage-closer filter) by the mesh shader and the shadow catcher.
#pragma once

#include <glm/mat4x4.hpp>

#include "engine/core/math.hpp"
#include "engine/core/result.hpp"
#include "render/gl.hpp"
#include "render/shader_program.hpp"

namespace render {

class ShadowMap {
 public:
  static constexpr int size = 1024;

  ShadowMap() = default;
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  engine::Result<void> build();

  /// Starts the pass: the box from `low` to `high` seen along `to_light` (unit, towards the
  /// light), deep enough to reach `floor` below it. Binds the map's framebuffer; end() binds
  /// the one that was bound before, and its viewport.
  void begin(engine::Vec3 to_light, engine::Vec3 low, engine::Vec3 high, float floor);
  /// Puts the plain or the masked program in use, for the draws that follow; the caller sets
  /// its model matrix (model_uniform()) and what bends the mesh, and binds its vertex array.
  void use(bool masked);
  GLuint program() const { return in_use_ == 1 ? masked_.id() : program_.id(); }
  GLint model_uniform() const { return in_use_ == 1 ? masked_uniforms_.model : u_model_; }
  void draw(GLsizei index_count);
  /// A part whose material masks it: only what its base colour's alpha keeps casts a shadow.
  /// `uv` is the base colour picture's coordinate transform, `set` its coordinate set.
  void draw_masked(GLsizei index_count, GLuint base_texture, float alpha, float cutoff,
                   const glm::mat3& uv, int set);
  void end();
  /// The two programs, for what sets their other uniforms.
  GLuint plain_program() const { return program_.id(); }
  GLuint masked_program() const { return masked_.id(); }

  const glm::mat4& view_projection() const { return view_projection_; }
  GLuint texture() const { return depth_; }
  GLuint sampler() const { return sampler_; }

 private:
  ShaderProgram program_;
  GLint u_light_ = -1;
  GLint u_model_ = -1;
  ShaderProgram masked_;
  struct {
    GLint light, model, uv_transform, uv_set, alpha, cutoff;
  } masked_uniforms_{};
  int in_use_ = -1;  // 0 plain, 1 masked
  GLuint framebuffer_ = 0;
  GLuint depth_ = 0;
  GLuint sampler_ = 0;
  GLint previous_framebuffer_ = 0;
  GLint previous_viewport_[4] = {0, 0, 0, 0};
  glm::mat4 view_projection_{1.0f};
};

}  // namespace render
