#include "render/shaders.hpp"

namespace render::shaders {

// Skinned meshes blend up to four joint matrices a vertex, read from a float texture that holds
// the frame's every skin (four texels a joint, 256 joints a row, a draw's from u_first_joint);
// morph targets add the offsets of the four heaviest targets before skinning, as glTF orders them.
const char* const mesh_vertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec2 a_uv1;
layout(location = 4) in uvec4 a_joints;
layout(location = 5) in vec4 a_weights;
layout(location = 6) in vec3 a_morph_position0;
layout(location = 7) in vec3 a_morph_position1;
layout(location = 8) in vec3 a_morph_position2;
layout(location = 9) in vec3 a_morph_position3;
layout(location = 10) in vec3 a_morph_normal0;
layout(location = 11) in vec3 a_morph_normal1;
layout(location = 12) in vec3 a_morph_normal2;
layout(location = 13) in vec3 a_morph_normal3;
uniform mat4 u_view_projection;
uniform mat4 u_model;
uniform bool u_skinned;
uniform highp sampler2D u_joints;
uniform int u_first_joint;
uniform vec4 u_morph_weights;
out vec3 v_normal;
out vec2 v_uv;
out vec2 v_uv1;
mat4 joint_matrix(uint j) {
  int g = u_first_joint + int(j);
  ivec2 at = ivec2((g % 256) * 4, g / 256);
  return mat4(texelFetch(u_joints, at, 0), texelFetch(u_joints, at + ivec2(1, 0), 0),
              texelFetch(u_joints, at + ivec2(2, 0), 0), texelFetch(u_joints, at + ivec2(3, 0), 0));
}
void main() {
  vec4 w = u_morph_weights;
  vec3 position = a_position + w.x * a_morph_position0 + w.y * a_morph_position1 +
                  w.z * a_morph_position2 + w.w * a_morph_position3;
  vec3 normal = a_normal + w.x * a_morph_normal0 + w.y * a_morph_normal1 +
                w.z * a_morph_normal2 + w.w * a_morph_normal3;
  mat4 model = u_model;
  if (u_skinned) {
    model = a_weights.x * joint_matrix(a_joints.x) + a_weights.y * joint_matrix(a_joints.y) +
            a_weights.z * joint_matrix(a_joints.z) + a_weights.w * joint_matrix(a_joints.w);
  }
  // Exact for uniform scales, which is what models are authored with.
  v_normal = mat3(model) * normal;
  v_uv = a_uv;
  v_uv1 = a_uv1;
  gl_Position = u_view_projection * (model * vec4(position, 1.0));
}
)";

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
