// The renderer: draws a world's current scene into the bound framebuffer with OpenGL ES 3.0:
// the backdrop, then the 3D view of the main camera, then the UI in hierarchy order on top. A
// scene's own backdrop picture is hung around a perspective camera (render/panorama.hpp), so it
// turns with the camera; a host's picture (a phone camera's) already does and covers the screen.
// It reads the scene and never changes it. Assets go to the GPU when first drawn.
//
// The caller brings the context (EGL headless, a window, a WebGL2 canvas) and makes it current
// around every call; the renderer keeps GL objects of that context and frees them when it is
// destroyed, so destroy it while the context is still current.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/world.hpp"
#include "render/backdrop_sampler.hpp"
#include "render/flat_batch.hpp"
#include "render/frame_list.hpp"
#include "render/gpu_assets.hpp"
#include "render/mesh_deformer.hpp"
#include "render/panorama.hpp"
#include "render/shader_program.hpp"
#include "render/shadow_map.hpp"
#include "render/text_cache.hpp"

namespace render {

struct FrameStats {
  int meshes = 0;        // mesh parts drawn
  int ui_items = 0;      // images and texts drawn
  int draw_calls = 0;    // glDraw* calls of the frame
  bool shadows = false;  // the light's shadow map was drawn
};

class Renderer {
 public:
  /// The colour of a frame without a backdrop.
  static constexpr engine::Color clear_color{0.11f, 0.12f, 0.14f, 1.0f};

  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// False when the shaders did not build (error() says why); draw() then only clears.
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }

  /// Draws the world's current scene over a viewport of `width` × `height` pixels at (`x`, `y`)
  /// of the bound framebuffer (from its bottom left); the world's screen size is scaled to it.
  /// Nothing outside the viewport is touched. A host's `between`, if any, is called after the
  /// 3D view and before the UI, so that what it draws shows under the app's UI; it may change
  /// any state the renderer sets.
  void draw(const engine::World& world, int width, int height, int x = 0, int y = 0,
            const std::function<void()>& between = {});
  /// What the last draw did.
  const FrameStats& stats() const { return stats_; }

  /// A picture the host supplies for the backdrop, such as a phone camera's current frame: a
  /// 2D texture of the current context, `width` × `height` pixels, its first row the picture's
  /// top, with mipmaps (it is sampled as pictures are). While one is set, a scene's backdrop
  /// shows it instead of its own picture, as it is (the backdrop's colour tints only its own
  /// picture); a scene without a backdrop shows none. The host keeps the texture; 0 (or a
  /// size of no pixels) gives the scenes their own pictures back.
  void set_host_backdrop(GLuint texture, int width, int height);
  /// Whether the frame shows through where nothing is drawn: a WebXR session's own camera
  /// picture lies behind it. The clear is then transparent and no backdrop is drawn.
  void set_see_through(bool see_through) { see_through_ = see_through; }
  /// True when the last draw showed the host's picture as its backdrop.
  bool drew_host_backdrop() const { return drew_host_backdrop_; }

 private:
  void draw_backdrop(engine::Vec2 screen);
  void cover_screen(engine::Vec2 screen, engine::Vec2 size, GLuint texture,
                    const engine::Color& color);
  void draw_picture(engine::Vec2 screen, engine::Vec2 uv_min, engine::Vec2 uv_max, GLuint texture,
                    const engine::Color& color);
  void draw_meshes(engine::Vec2 screen);
  // Who draws what: the light's setup of the frame, the shadow pass, one primitive, the catcher.
  struct Sun;
  // One primitive of the frame with its GL mesh, looked up once for every pass.
  struct Part {
    const MeshDraw* draw;
    const engine::MeshPrimitive* primitive;
    GpuAssets::Mesh* mesh;  // its morph slots are pointed for each draw
    bool blended;
    std::size_t index;  // of its draw in the frame, for the draw's joints
  };
  Sun sun_of_frame();
  void draw_shadow_pass();
  void draw_part(const Part& part);
  void bind_material(const MeshDraw& d, const engine::MeshPrimitive& p);
  void draw_catcher(const glm::mat4& view_projection, const Sun& sun);
  engine::Vec3 backdrop_average();
  void draw_ui(engine::Vec2 screen, int width, int height, int x, int y);
  void draw_image(const UiDraw& item);
  void draw_text(const UiDraw& item);

  bool ok_ = false;
  std::string error_;
  ShaderProgram mesh_program_;
  ShaderProgram flat_program_;
  Panorama panorama_;
  struct {
    GLint view_projection, model, light_view_projection, base_color, metal_rough, emissive,
        normal_scale, occlusion_strength, alpha_mode, alpha_cutoff, normal_mapped, uv_transform,
        uv_set, to_light, light_color, camera, sh, env_lod, env_tint, shadows, shadow_texel;
  } mesh_uniforms_{};
  ShaderProgram catcher_program_;
  struct {
    GLint view_projection, light_view_projection, centre, radius, shadow_texel, strength;
  } catcher_uniforms_{};
  ShadowMap shadow_map_;
  GLuint brdf_table_ = 0;
  GpuAssets::Lighting plain_surroundings_;  // a uniform environment, its colour set per frame
  engine::Vec3 plain_colour_{-1.0f};
  std::weak_ptr<const engine::Texture> averaged_;  // the backdrop picture last averaged
  std::vector<Part> parts_;                        // this frame's
  BackdropSampler host_sampler_;
  engine::Vec3 host_average_{0.214f};
  // What the mesh program was last given, so that parts of one material set it once.
  const engine::Material* bound_material_ = nullptr;
  engine::Color bound_tint_;
  int bound_cull_ = -1;
  GLuint bound_array_ = 0;
  engine::Vec3 average_{0.0f};
  struct {
    GLint screen, texture, alpha_only;
  } flat_uniforms_{};
  GLuint picture_sampler_ = 0;
  GLuint mesh_sampler_ = 0;
  GLuint environment_sampler_ = 0;
  GLuint coverage_sampler_ = 0;
  std::unique_ptr<GpuAssets> gpu_;
  std::unique_ptr<MeshDeformer> deformer_;
  std::unique_ptr<TextCache> text_;
  std::unique_ptr<FlatBatch> batch_;
  FrameList frame_;
  FrameStats stats_;
  GLuint host_backdrop_ = 0;
  engine::Vec2 host_backdrop_size_{0.0f};
  bool drew_host_backdrop_ = false;
  bool see_through_ = false;
  std::uint64_t frames_ = 0;
};

}  // namespace render
