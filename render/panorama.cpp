#include "render/panorama.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <numbers>

#include "engine/core/scene_object.hpp"

namespace render {

namespace {

// A triangle over the whole viewport; each fragment's direction in the world picks its texel.
// Within the picture's own width the mapping is the flat one (a plane one unit ahead), so the
// view facing +z matches a flat backdrop; past its edges, the column goes on evenly by angle,
// and the back (180 degrees) lands where the mirrored repeat meets itself.
const char* const vertex = R"(#version 300 es
out vec2 v_ndc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  v_ndc = p;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* const fragment = R"(#version 300 es
precision highp float;
in vec2 v_ndc;
uniform mat4 u_unproject;
uniform vec2 u_half_tan;
uniform float u_beyond;
uniform vec4 u_color;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
  vec4 far_point = u_unproject * vec4(v_ndc, 1.0, 1.0);
  vec3 d = far_point.xyz / far_point.w;
  float level = length(d.xz);
  float theta = atan(d.x, d.z);
  float a = abs(theta);
  float edge = atan(u_half_tan.x);
  float across = a <= edge ? tan(a) / u_half_tan.x : 1.0 + (a - edge) * u_beyond;
  float up = d.y / max(level * cos(min(a, edge)), 1e-6) / u_half_tan.y;
  vec2 uv = vec2(0.5 + 0.5 * sign(theta) * across, clamp(0.5 - 0.5 * up, 0.0, 1.0));
  // Behind the camera u jumps by a whole period: no jump in the texel footprint.
  vec2 gx = dFdx(uv);
  vec2 gy = dFdy(uv);
  if (abs(gx.x) > 1.0) gx.x = 0.0;
  if (abs(gy.x) > 1.0) gy.x = 0.0;
  o_color = u_color * textureGrad(u_texture, uv, gx, gy);
}
)";

}  // namespace

Panorama::~Panorama() {
  if (sampler_) glDeleteSamplers(1, &sampler_);
}

engine::Result<void> Panorama::build() {
  if (auto built = program_.build(vertex, fragment); !built) return built;
  unproject_ = program_.uniform("u_unproject");
  half_tan_ = program_.uniform("u_half_tan");
  beyond_ = program_.uniform("u_beyond");
  color_ = program_.uniform("u_color");
  texture_ = program_.uniform("u_texture");
  glGenSamplers(1, &sampler_);
  glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_MIRRORED_REPEAT);
  glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return {};
}

void Panorama::draw(const engine::Camera& camera, engine::Vec2 screen, GLuint texture,
                    engine::Vec2 size, const engine::Color& color) {
  const float aspect = screen.x / screen.y;
  const float fov = glm::radians(camera.vertical_field_of_view());
  const glm::mat4 projection = glm::perspectiveLH_NO(fov, aspect, 0.05f, 100.0f);
  const glm::mat4 turn = glm::mat4_cast(glm::inverse(camera.transform().rotation()));
  const glm::mat4 unproject = glm::inverse(projection * turn);
  // The picture's half extent on the plane one unit ahead: it covers the screen, as a flat
  // backdrop does, cropping the longer side.
  const float view_y = std::tan(0.5f * fov);
  const float view_x = view_y * aspect;
  const float picture = size.x / size.y;
  glm::vec2 half_tan(view_y * picture, view_y);
  if (picture < aspect) half_tan = {view_x, view_x / picture};
  // Past the edge, half widths per radian: near the flat mapping's own rate at the edge, and
  // such that the back lands half a picture past a whole period.
  const float edge = std::atan(half_tan.x);
  const float rest = std::numbers::pi_v<float> - edge;
  const float flat_rate = (1.0f + half_tan.x * half_tan.x) / half_tan.x;
  const float periods = std::max(0.0f, std::round((rest * flat_rate - 1.0f) / 2.0f));
  const float beyond = (1.0f + 2.0f * periods) / rest;

  glUseProgram(program_.id());
  glUniformMatrix4fv(unproject_, 1, GL_FALSE, glm::value_ptr(unproject));
  glUniform2f(half_tan_, half_tan.x, half_tan.y);
  glUniform1f(beyond_, beyond);
  glUniform4f(color_, color.r, color.g, color.b, color.a);
  glUniform1i(texture_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindSampler(0, sampler_);
  glBindVertexArray(0);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindSampler(0, 0);
}

}  // namespace render
