/*
 * Holds the GLSL text of two programs, one for lit meshes and one for flat quads. Each string has
 * to begin with its #version line, and the attribute locations have to match the vertex arrays
 * drawn with it.
 */
#include "render/shaders.hpp"

namespace render::shaders {

const char* const mesh_vertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_view_projection;
uniform mat4 u_model;
out vec3 v_normal;
out vec2 v_uv;
void main() {
  // Exact for uniform scales, which is what models are authored with.
  v_normal = mat3(u_model) * a_normal;
  v_uv = a_uv;
  gl_Position = u_view_projection * (u_model * vec4(a_position, 1.0));
}
)";

// Light scales the colour but not the alpha. The normal is normalised here because scaling and
// interpolation change its length.
const char* const mesh_fragment = R"(#version 300 es
precision highp float;
in vec3 v_normal;
in vec2 v_uv;
uniform vec4 u_color;
uniform sampler2D u_texture;
uniform vec3 u_to_light;
uniform vec3 u_light_color;
uniform vec3 u_ambient;
out vec4 o_color;
void main() {
  vec4 base = u_color * texture(u_texture, v_uv);
  // Both sides of a surface are lit as its front, so thin parts never turn black.
  vec3 n = normalize(gl_FrontFacing ? v_normal : -v_normal);
  float lambert = max(dot(n, u_to_light), 0.0);
  o_color = vec4(base.rgb * (u_ambient + u_light_color * lambert), base.a);
}
)";

// Maps pixels to clip space: on a screen 1920 wide, x = 960 gives 960 / 1920 × 2 - 1 = 0, the
// middle.
const char* const flat_vertex = R"(#version 300 es
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// A coverage of 0.5 becomes white at half alpha, so the glyph takes the vertex colour.
const char* const flat_fragment = R"(#version 300 es
precision highp float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
uniform int u_alpha_only;
out vec4 o_color;
void main() {
  vec4 t = texture(u_texture, v_uv);
  if (u_alpha_only == 1) t = vec4(1.0, 1.0, 1.0, t.r);
  o_color = v_color * t;
}
)";

}  // namespace render::shaders
