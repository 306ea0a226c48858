/*
 * Holds the GLSL ES 3.00 sources that draw lit meshes, their depth as seen from the light, a
 * ground that shows only shadow, and flat textured shapes. The depth shaders fill the shadow map
 * which the mesh and ground fragment shaders then sample, so the depth pass comes first and all of
 * them need the same u_light_view_projection. Three vertex shaders share one opening that bends
 * the mesh; joined() puts them together during static initialisation. Uniform names and attribute
 * locations are a contract with the calling code: looking up a renamed uniform gives -1, and GL
 * ignores a value set there without an error.
 */
#include "render/shaders.hpp"

#include <memory>
#include <string>
#include <vector>

namespace render::shaders {

// Skinned meshes blend up to four joint matrices a vertex, read from a float texture that holds
// the frame's every skin (four texels a joint, 256 joints a row, a draw's from u_first_joint);
// morph targets add the offsets of the four heaviest targets before skinning, as glTF orders them.
// The mesh shader and both shadow passes bend a mesh alike, so a figure's shadow follows its pose.
namespace {
// The version line has to come first in a shader, so this text opens each joined source and a
// shader's own part must not repeat it. Inputs 0 to 13 are taken here. A joint's four texels are
// the columns of its matrix: joint 44 of a draw whose first joint is 256 is number 300, found at
// texels 176 to 179 of row 1. A skinned draw ignores u_model, so its joint matrices must lead all
// the way to world space. Weights are used as given and must add up to 1. A morph weight of 0
// leaves its slot without effect.
const char* const deformed_vertex = R"(#version 300 es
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
uniform mat4 u_model;
uniform bool u_skinned;
uniform highp sampler2D u_joints;
uniform int u_first_joint;
uniform vec4 u_morph_weights;
mat4 joint_matrix(uint j) {
  int g = u_first_joint + int(j);
  ivec2 at = ivec2((g % 256) * 4, g / 256);
  return mat4(texelFetch(u_joints, at, 0), texelFetch(u_joints, at + ivec2(1, 0), 0),
              texelFetch(u_joints, at + ivec2(2, 0), 0), texelFetch(u_joints, at + ivec2(3, 0), 0));
}
// The model matrix of this vertex: the draw's, or its joints' blend.
mat4 deformed_model() {
  if (!u_skinned) return u_model;
  return a_weights.x * joint_matrix(a_joints.x) + a_weights.y * joint_matrix(a_joints.y) +
         a_weights.z * joint_matrix(a_joints.z) + a_weights.w * joint_matrix(a_joints.w);
}
vec3 morphed_position() {
  vec4 w = u_morph_weights;
  return a_position + w.x * a_morph_position0 + w.y * a_morph_position1 +
         w.z * a_morph_position2 + w.w * a_morph_position3;
}
vec3 morphed_normal() {
  vec4 w = u_morph_weights;
  return a_normal + w.x * a_morph_normal0 + w.y * a_morph_normal1 + w.z * a_morph_normal2 +
         w.w * a_morph_normal3;
}
)";

// The shared opening and a shader's own part, kept as one text for as long as the program runs.
const char* joined(const char* own) {
  // Each string sits behind its own pointer, because the vector moves its elements when it grows:
  // a short string held directly would move its characters too, and pointers returned earlier
  // would dangle. As a local static the vector is built on the first call, so it is ready while
  // the constants below are being initialised. Those constants are filled at run time, so the
  // static initialisers of another source file cannot count on them.
  static std::vector<std::unique_ptr<std::string>> texts;
  texts.push_back(std::make_unique<std::string>(std::string(deformed_vertex) + own));
  return texts.back()->c_str();
}
}  // namespace

// Light space is mapped from -1..1 to the shadow map's 0..1, so -0.5 becomes 0.25. Dividing by w
// here, before interpolation, is exact only while w is the same at every vertex, as under an
// orthographic light projection. Morphs do not touch the tangent; mesh_fragment makes it
// perpendicular to the normal again and uses its w as the sign of the bitangent. Both UV sets are
// passed on since each map chooses its own, by slot: 0 base colour, 1 metal and roughness, 2
// normal, 3 occlusion, 4 emissive.
const char* const mesh_vertex = joined(R"(
layout(location = 14) in vec4 a_tangent;  // above the slots skinning and morphing take
uniform mat4 u_view_projection;
uniform mat4 u_light_view_projection;
out vec3 v_world;
out vec3 v_normal;
out vec4 v_tangent;
out vec2 v_uv0;
out vec2 v_uv1;
out vec3 v_light_space;
void main() {
  mat4 model = deformed_model();
  vec4 world = model * vec4(morphed_position(), 1.0);
  // Exact for uniform scales, which is what models are authored with.
  v_normal = mat3(model) * morphed_normal();
  v_tangent = vec4(mat3(model) * a_tangent.xyz, a_tangent.w);
  v_uv0 = a_uv;
  v_uv1 = a_uv1;
  v_world = world.xyz;
  vec4 l = u_light_view_projection * world;
  v_light_space = l.xyz / l.w * 0.5 + 0.5;
  gl_Position = u_view_projection * world;
}
)");

// Metallic-roughness shading: the directional light through a GGX microfacet lobe and a
// Lambert term, the environment as spherical-harmonic irradiance and prefiltered radiance with
// the split-sum table, then the neutral tone map and sRGB encoding. Maps a material lacks are
// bound to a white texel (the normal map is switched off instead).
const char* const mesh_fragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 v_world;
in vec3 v_normal;
in vec4 v_tangent;
in vec2 v_uv0;
in vec2 v_uv1;
in vec3 v_light_space;
uniform vec4 u_base_color;
uniform vec2 u_metal_rough;
uniform vec3 u_emissive;
uniform float u_normal_scale;
uniform float u_occlusion_strength;
uniform int u_alpha_mode;
uniform float u_alpha_cutoff;
uniform int u_normal_mapped;
uniform sampler2D u_base_map;
uniform sampler2D u_mr_map;
uniform sampler2D u_normal_map;
uniform sampler2D u_occlusion_map;
uniform sampler2D u_emissive_map;
uniform mat3 u_uv_transform[5];
uniform int u_uv_set[5];
uniform vec3 u_to_light;
uniform vec3 u_light_color;
uniform vec3 u_camera;
uniform vec3 u_sh[9];
uniform sampler2D u_env;
uniform float u_env_lod;
uniform vec3 u_env_tint;
uniform sampler2D u_brdf;
uniform sampler2DShadow u_shadow_map;
uniform int u_shadows;
uniform vec2 u_shadow_texel;
out vec4 o_color;

const float PI = 3.14159265;

vec2 uv_of(int slot) {
  vec2 uv = u_uv_set[slot] == 1 ? v_uv1 : v_uv0;
  return (u_uv_transform[slot] * vec3(uv, 1.0)).xy;
}

vec3 irradiance(vec3 n) {
  return max(u_sh[0] * 0.282095
      + u_sh[1] * 0.488603 * n.y + u_sh[2] * 0.488603 * n.z + u_sh[3] * 0.488603 * n.x
      + u_sh[4] * 1.092548 * n.x * n.y + u_sh[5] * 1.092548 * n.y * n.z
      + u_sh[6] * 0.315392 * (3.0 * n.z * n.z - 1.0) + u_sh[7] * 1.092548 * n.x * n.z
      + u_sh[8] * 0.546274 * (n.x * n.x - n.y * n.y), vec3(0.0));
}

vec2 equirect(vec3 d) {
  return vec2(atan(d.x, d.z) / (2.0 * PI) + 0.5, acos(clamp(d.y, -1.0, 1.0)) / PI);
}

float lit_by_sun() {
  if (u_shadows == 0) return 1.0;
  vec3 p = v_light_space;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float sum = 0.0;
  for (int i = 0; i < 4; ++i) {
    vec2 o = vec2(i == 0 || i == 3 ? -0.75 : 0.75, i < 2 ? -0.75 : 0.75) * u_shadow_texel;
    sum += texture(u_shadow_map, vec3(p.xy + o, p.z - 0.0015));
  }
  return sum * 0.25;
}

// Khronos PBR Neutral: the base colours stay as authored up to the highlights.
vec3 neutral(vec3 c) {
  const float start = 0.8 - 0.04;
  const float desaturation = 0.15;
  float x = min(c.r, min(c.g, c.b));
  float offset = x < 0.08 ? x - 6.25 * x * x : 0.04;
  c -= offset;
  float peak = max(c.r, max(c.g, c.b));
  if (peak < start) return c;
  float d = 1.0 - start;
  float new_peak = 1.0 - d * d / (peak + d - start);
  c *= new_peak / peak;
  float g = 1.0 - 1.0 / (desaturation * (peak - new_peak) + 1.0);
  return mix(c, vec3(new_peak), g);
}

vec3 to_srgb(vec3 c) {
  c = clamp(c, 0.0, 1.0);
  return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}

void main() {
  vec4 base = u_base_color * texture(u_base_map, uv_of(0));
  if (u_alpha_mode == 1) {
    if (base.a < u_alpha_cutoff) discard;
    base.a = 1.0;
  } else if (u_alpha_mode == 0) {
    base.a = 1.0;
  }
  vec4 mr = texture(u_mr_map, uv_of(1));
  float roughness = clamp(u_metal_rough.y * mr.g, 0.03, 1.0);
  float metallic = clamp(u_metal_rough.x * mr.b, 0.0, 1.0);
  // The back of a double-sided surface is lit as its own front.
  vec3 n = normalize(gl_FrontFacing ? v_normal : -v_normal);
  if (u_normal_mapped == 1) {
    vec3 t = normalize(v_tangent.xyz - n * dot(n, v_tangent.xyz));
    vec3 b = cross(n, t) * v_tangent.w;
    vec3 m = texture(u_normal_map, uv_of(2)).xyz * 2.0 - 1.0;
    m.xy *= u_normal_scale;
    n = normalize(mat3(t, b, n) * m);
  }
  vec3 v = normalize(u_camera - v_world);
  float nv = clamp(dot(n, v), 1e-4, 1.0);
  vec3 f0 = mix(vec3(0.04), base.rgb, metallic);
  vec3 diffuse = base.rgb * (1.0 - metallic);
  float a = roughness * roughness;
  float a2 = a * a;

  vec3 l = u_to_light;
  vec3 h = normalize(l + v);
  float nl = clamp(dot(n, l), 0.0, 1.0);
  float nh = clamp(dot(n, h), 0.0, 1.0);
  float vh = clamp(dot(v, h), 0.0, 1.0);
  float dd = nh * nh * (a2 - 1.0) + 1.0;
  float distribution = a2 / (PI * dd * dd);
  float visibility = 0.5 / max(nl * sqrt(nv * nv * (1.0 - a2) + a2) +
                               nv * sqrt(nl * nl * (1.0 - a2) + a2), 1e-5);
  vec3 fresnel = f0 + (1.0 - f0) * pow(1.0 - vh, 5.0);
  // The light's colour is what it gives a white Lambert surface facing it.
  vec3 direct = ((1.0 - fresnel) * diffuse + PI * fresnel * distribution * visibility) *
                u_light_color * nl * lit_by_sun();

  vec2 brdf = texture(u_brdf, vec2(nv, roughness)).rg;
  vec3 r = reflect(-v, n);
  vec3 glossy = textureLod(u_env, equirect(r), roughness * u_env_lod).rgb;
  vec3 surroundings = (irradiance(n) * diffuse + glossy * (f0 * brdf.x + brdf.y)) * u_env_tint;
  float occlusion = mix(1.0, texture(u_occlusion_map, uv_of(3)).r, u_occlusion_strength);
  vec3 emitted = u_emissive * texture(u_emissive_map, uv_of(4)).rgb;
  vec3 color = direct + surroundings * occlusion + emitted;
  o_color = vec4(to_srgb(neutral(color)), base.a);
}
)";

// The position is worked out as in mesh_vertex, because mesh_fragment compares its own light-space
// depth with what this pass stored. Its small offset absorbs rounding: a surface stored at 0.5 is
// tested at 0.4985 and so does not shadow itself. A change to the bending or the matrices in one
// shader but not the other would bring false shadows or detach real ones.
const char* const depth_vertex = joined(R"(
uniform mat4 u_light_view_projection;
void main() {
  gl_Position = u_light_view_projection * (deformed_model() * vec4(morphed_position(), 1.0));
}
)");

// Depth is written by the fixed pipeline, so an empty main is enough, and there is no colour
// output. A program still needs a fragment stage in OpenGL ES.
const char* const depth_fragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// A masked material casts the shadow of what its mask keeps.
const char* const masked_depth_vertex = joined(R"(
uniform mat4 u_light_view_projection;
uniform mat3 u_uv_transform;
uniform int u_uv_set;
out vec2 v_uv;
void main() {
  v_uv = (u_uv_transform * vec3(u_uv_set == 1 ? a_uv1 : a_uv, 1.0)).xy;
  gl_Position = u_light_view_projection * (deformed_model() * vec4(morphed_position(), 1.0));
}
)");

// This repeats the test mesh_fragment makes in alpha mode 1, so holes in the surface and in its
// shadow agree; change both together. A discarded fragment stores no depth, which lets the light
// through. With u_alpha 0.8, a texel alpha of 0.5 gives 0.4 and is dropped at a cutoff of 0.5; a
// product equal to the cutoff is kept.
const char* const masked_depth_fragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
uniform sampler2D u_base_map;
uniform float u_alpha;
uniform float u_alpha_cutoff;
void main() {
  if (u_alpha * texture(u_base_map, v_uv).a < u_alpha_cutoff) discard;
}
)";

// The invisible ground under the sculptures: black where the sun is hidden, fading towards the
// plane's edge, transparent elsewhere.
const char* const catcher_vertex = R"(#version 300 es
uniform mat4 u_view_projection;
uniform mat4 u_light_view_projection;
uniform vec3 u_centre;
uniform float u_radius;
out vec3 v_light_space;
out vec2 v_offset;
void main() {
  vec2 corner = vec2(gl_VertexID == 1 || gl_VertexID == 2 ? 1.0 : -1.0,
                     gl_VertexID >= 2 ? 1.0 : -1.0);
  vec4 world = vec4(u_centre + vec3(corner.x, 0.0, corner.y) * u_radius, 1.0);
  vec4 l = u_light_view_projection * world;
  v_light_space = l.xyz / l.w * 0.5 + 0.5;
  v_offset = corner;
  gl_Position = u_view_projection * world;
}
)";

// Eight taps, 45 degrees apart and in turn 1.5 and 2.5 texels out, soften the shadow's edge. The
// sum counts lit taps: with 6 of 8 lit and a strength of 0.6, alpha is 0.6 * 0.25 = 0.15 before
// the fade. v_offset runs from -1 to 1 over the quad, so the fade is full within 0.6 of the centre
// and gone at 1.0, which hides the corners at 1.41 and leaves a disc. The result shows as a shadow
// only with blending on; without it the quad would be solid black.
const char* const catcher_fragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 v_light_space;
in vec2 v_offset;
uniform sampler2DShadow u_shadow_map;
uniform vec2 u_shadow_texel;
uniform float u_strength;
out vec4 o_color;
void main() {
  vec3 p = v_light_space;
  float sum = 0.0;
  for (int i = 0; i < 8; ++i) {
    float angle = float(i) * 0.785398;
    vec2 o = vec2(cos(angle), sin(angle)) * (i % 2 == 0 ? 1.5 : 2.5) * u_shadow_texel;
    sum += texture(u_shadow_map, vec3(p.xy + o, p.z - 0.002));
  }
  float fade = 1.0 - smoothstep(0.6, 1.0, length(v_offset));
  o_color = vec4(0.0, 0.0, 0.0, u_strength * (1.0 - sum / 8.0) * fade);
}
)";

// Positions are in the units of u_screen with the origin at the bottom left and y upwards: on an
// 800 by 600 screen, (200, 300) lands at (-0.5, 0). Neither side of u_screen may be 0. All depths
// are equal, so what lies on top has to come from the order of drawing. The colour is an attribute
// rather than a uniform, so shapes of different tints can share one draw call.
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

// An alpha-only texture keeps its coverage in red: coverage 0.5 under the colour (1, 0, 0, 0.8)
// gives (1, 0, 0, 0.4). The switch is a uniform, so pictures and coverage textures need separate
// draws. Colours are written as they come, with no tone map or sRGB encoding, whereas
// mesh_fragment encodes its own output; inputs here must therefore be ready for display.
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
