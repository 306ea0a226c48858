/*
 * Renders scene depth from a directional light into a square texture and keeps the matrix and
 * comparison sampler needed to look shadows up in it. build() creates the GL objects and must
 * succeed before begin(), which saves the bound framebuffer and viewport, fits the light's box and
 * clears the map. Draws then switch between a plain and an alpha-masked program, with in_use_
 * recording the current one, until end() puts the saved framebuffer and viewport back.
 */
#include "render/shadow_map.hpp"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "render/shaders.hpp"

namespace render {

ShadowMap::~ShadowMap() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (depth_) glDeleteTextures(1, &depth_);
  if (sampler_) glDeleteSamplers(1, &sampler_);
}

engine::Result<void> ShadowMap::build() {
  if (auto built = program_.build(shaders::depth_vertex, shaders::depth_fragment); !built)
    return built;
  u_light_ = program_.uniform("u_light_view_projection");
  u_model_ = program_.uniform("u_model");
  if (auto built = masked_.build(shaders::masked_depth_vertex, shaders::masked_depth_fragment);
      !built)
    return built;
  masked_uniforms_ = {masked_.uniform("u_light_view_projection"),
                      masked_.uniform("u_model"),
                      masked_.uniform("u_uv_transform"),
                      masked_.uniform("u_uv_set"),
                      masked_.uniform("u_alpha"),
                      masked_.uniform("u_alpha_cutoff")};
  glUseProgram(masked_.id());
  // A uniform keeps its value in its program, so once is enough: draw_masked() binds the base
  // texture to unit 0.
  glUniform1i(masked_.uniform("u_base_map"), 0);
  glUseProgram(0);
  glGenTextures(1, &depth_);
  glBindTexture(GL_TEXTURE_2D, depth_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_SHORT, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  // The texture has a single level, so its default mipmapped filter would leave it incomplete;
  // this sampler's settings replace the texture's own.
  glGenSamplers(1, &sampler_);
  glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(sampler_, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glSamplerParameteri(sampler_, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  // Restored before the check, so that a failure also leaves the caller's framebuffer bound.
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  if (status != GL_FRAMEBUFFER_COMPLETE)
    return engine::fail("the shadow map's framebuffer is not complete");
  return {};
}

void ShadowMap::begin(engine::Vec3 to_light, engine::Vec3 low, engine::Vec3 high, float floor) {
  const engine::Vec3 centre = (low + high) * 0.5f;
  // Half the diagonal is the radius of a sphere around the box, which fits from any light
  // direction. A 2 by 2 by 1 box gives 1.5: the eye is 3 away, the sphere spans depths 1.5 to 4.5,
  // and the near plane is at 0.75.
  const float radius = std::max(glm::length(high - low) * 0.5f, 0.01f);
  // The view matrix breaks down when up is parallel to the view, so a nearly vertical light takes
  // z.
  const engine::Vec3 up =
      std::abs(to_light.y) > 0.99f ? engine::Vec3(0.0f, 0.0f, 1.0f) : engine::world_up;
  const engine::Vec3 eye = centre + to_light * (radius * 2.0f);
  // How far past the box the ground's shadows may fall along the light.
  const float below = std::max(centre.y - floor, 0.0f) / std::max(to_light.y, 0.2f);
  const glm::mat4 view = glm::lookAtRH(eye, centre, up);
  // The far plane moves out by below: a centre 2 above the floor with to_light.y at 0.05 divides
  // by 0.2 and adds 10, not 40.
  const glm::mat4 projection =
      glm::orthoRH_NO(-radius, radius, -radius, radius, radius * 0.5f, radius * 3.5f + below);
  view_projection_ = projection * view;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous_framebuffer_);
  glGetIntegerv(GL_VIEWPORT, previous_viewport_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, size, size);
  // glClear obeys the scissor box and the depth mask, so both are set before it.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearDepthf(1.0f);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  // Pushes the stored depths away from the light, so that a surface does not shadow itself.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  // Each program has its own uniforms, so both get the matrix; the plain one comes last and stays
  // in use, matching in_use_ = 0.
  glUseProgram(masked_.id());
  glUniformMatrix4fv(masked_uniforms_.light, 1, GL_FALSE, glm::value_ptr(view_projection_));
  glUseProgram(program_.id());
  glUniformMatrix4fv(u_light_, 1, GL_FALSE, glm::value_ptr(view_projection_));
  in_use_ = 0;
}

void ShadowMap::use(bool masked) {
  const int wanted = masked ? 1 : 0;
  if (wanted == in_use_) return;
  glUseProgram(masked ? masked_.id() : program_.id());
  in_use_ = wanted;
}

void ShadowMap::draw_masked(GLsizei index_count, GLuint base_texture, float alpha, float cutoff,
                            const glm::mat3& uv, int set) {
  use(true);
  glUniformMatrix3fv(masked_uniforms_.uv_transform, 1, GL_FALSE, glm::value_ptr(uv));
  glUniform1i(masked_uniforms_.uv_set, set);
  glUniform1f(masked_uniforms_.alpha, alpha);
  glUniform1f(masked_uniforms_.cutoff, cutoff);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, base_texture);
  glDrawElements(GL_TRIANGLES, index_count, GL_UNSIGNED_INT, nullptr);
}

void ShadowMap::draw(GLsizei index_count) {
  use(false);
  glDrawElements(GL_TRIANGLES, index_count, GL_UNSIGNED_INT, nullptr);
}

// Blending is turned on whatever it was before begin(); the depth, scissor and culling state stays
// as begin() set it.
void ShadowMap::end() {
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindVertexArray(0);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous_framebuffer_));
  glViewport(previous_viewport_[0], previous_viewport_[1], previous_viewport_[2],
             previous_viewport_[3]);
  glEnable(GL_BLEND);
}

}  // namespace render
