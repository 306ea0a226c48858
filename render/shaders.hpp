// The renderer's shaders, GLSL ES 3.00 (WebGL2 compiles the same text).
#pragma once

namespace render::shaders {

/// Lit meshes: metallic-roughness materials under one directional light, its shadow and the
/// environment's light.
extern const char* const mesh_vertex;
extern const char* const mesh_fragment;

/// The light's depth pass: the shadow map.
extern const char* const depth_vertex;
extern const char* const depth_fragment;
extern const char* const masked_depth_vertex;
extern const char* const masked_depth_fragment;

/// The shadow catcher: a square on the ground that shows only the shadows falling on it.
extern const char* const catcher_vertex;
extern const char* const catcher_fragment;

/// Screen-space quads in pixels: images, glyphs and the backdrop. With u_alpha_only the texture
/// holds coverage in its red channel (a glyph atlas).
extern const char* const flat_vertex;
extern const char* const flat_fragment;

}  // namespace render::shaders
