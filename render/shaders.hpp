// The renderer's shaders, GLSL ES 3.00 (WebGL2 compiles the same text).
#pragma once

namespace render::shaders {

/// Lit meshes: one directional light, an ambient term, the material's colour and texture.
extern const char* const mesh_vertex;
extern const char* const mesh_fragment;

/// Screen-space quads in pixels: images, glyphs and the backdrop. With u_alpha_only the texture
/// holds coverage in its red channel (a glyph atlas).
extern const char* const flat_vertex;
extern const char* const flat_fragment;

}  // namespace render::shaders
