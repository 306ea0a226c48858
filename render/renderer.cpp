/*
 * Draws one frame of a world into the bound framebuffer: backdrop, lit meshes with their shadows,
 * then the flat interface. The constructor builds the programs, samplers and helpers, and draw()
 * does no more than clear unless all of that succeeded. Each frame, the scene is collected into
 * frame_, and the passes read it from there. The mesh pass lists its parts first, because the
 * light and shadow bounds come from them, and then draws them into the shadow map and again in
 * colour. Passes share GL state and the bound_ caches, so their order and the resets between them
 * matter.
 */
#include "render/renderer.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/scene.hpp"
#include "engine/visual/image.hpp"
#include "engine/visual/text.hpp"
#include "render/environment.hpp"
#include "render/shaders.hpp"
#include "render/text_layout.hpp"

namespace render {

namespace {

// Both projections clip to this range, in world units. Lowering the near plane costs depth
// precision at a distance far more than raising the far one does.
constexpr float near_plane = 0.05f;
constexpr float far_plane = 2000.0f;
// Glyphs are rasterised at whole pixel sizes up to this; larger texts are drawn at this size.
constexpr int largest_glyph_pixels = 512;
// Every this many frames, GL copies of assets nothing holds are freed.
constexpr std::uint64_t sweep_period = 240;

// Without a light in the scene: a soft light from above, behind the viewer's left shoulder.
const engine::Vec3 default_to_light = glm::normalize(engine::Vec3(-0.35f, 0.8f, -0.5f));
// The light's colour reaches the shader as it stands, while the ambient colour goes through
// linear() in sun_of_frame.
constexpr engine::Color default_light{0.8f, 0.8f, 0.78f, 1.0f};
constexpr engine::Color default_ambient{0.38f, 0.38f, 0.42f, 1.0f};
constexpr int brdf_table_size = 32;
// A backdrop of this mean linear brightness (mid grey) leaves a matched light as authored.
constexpr float mid_grey = 0.214f;

engine::Vec3 linear(const engine::Color& c) {
  return {srgb_to_linear(c.r), srgb_to_linear(c.g), srgb_to_linear(c.b)};
}

// Expects linear values. The weights add up to 1, so a grey keeps its own value.
float luminance(engine::Vec3 c) {
  return glm::dot(c, engine::Vec3(0.2126f, 0.7152f, 0.0722f));
}

// The texture-coordinate transform of a material's texture, as a 3 × 3 matrix: scale, then
// rotate, then offset.
glm::mat3 uv_transform(const engine::TextureTransform& t) {
  const float c = std::cos(t.rotation);
  const float s = std::sin(t.rotation);
  glm::mat3 m(1.0f);
  // glm stores columns, so m[0] is where a step of one in u leads. With a quarter turn, scale (2,
  // 1) and no offset, (1, 0) lands on (0, -2).
  m[0] = glm::vec3(c * t.scale.x, -s * t.scale.x, 0.0f);
  m[1] = glm::vec3(s * t.scale.y, c * t.scale.y, 0.0f);
  m[2] = glm::vec3(t.offset, 1.0f);
  return m;
}

// A bound sampler object overrides the filters and wrapping of the texture on its unit, so one
// texture can be read in different ways by different passes.
GLuint make_sampler(GLint min_filter, GLint wrap) {
  GLuint s = 0;
  glGenSamplers(1, &s);
  glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, min_filter);
  glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(s, GL_TEXTURE_WRAP_S, wrap);
  glSamplerParameteri(s, GL_TEXTURE_WRAP_T, wrap);
  return s;
}

glm::mat4 view_projection(const engine::Camera& camera, engine::Vec2 screen) {
  const engine::Transform& t = camera.transform();
  const glm::mat4 pose =
      glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  const float aspect = screen.x / screen.y;
  // Left-handed: the camera looks along +z, as the engine's cameras do.
  glm::mat4 projection;
  if (camera.orthographic()) {
    // The size is half the height seen: 5 on a 1600 × 900 screen shows 5 up and down and about 8.9
    // to either side.
    const float h = camera.orthographic_size();
    projection = glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, near_plane, far_plane);
  } else {
    projection = glm::perspectiveLH_NO(glm::radians(camera.vertical_field_of_view()), aspect,
                                       near_plane, far_plane);
  }
  // The view is the inverse of the camera's position and rotation alone, so a scale on its object
  // does not distort the picture.
  return projection * glm::inverse(pose);
}

// A rect's scale on screen: its drawn height over its authored height.
float rect_scale(const engine::UiRect& rect, const engine::ScreenRect& on_screen) {
  const float authored = rect.size().y;
  // A rect authored 40 high and drawn 60 high gives 1.5. One without height gives 1, which avoids
  // a division by zero.
  return authored > 0.0f ? on_screen.size().y / authored : 1.0f;
}

}  // namespace

// Stops at the first failure with error_ set and ok_ still false. The helpers below are then null,
// which is why draw() checks ok_ before it touches them.
Renderer::Renderer() {
  if (auto built = mesh_program_.build(shaders::mesh_vertex, shaders::mesh_fragment); !built) {
    error_ = "the mesh shader did not build: " + built.error().message;
    return;
  }
  if (auto built = flat_program_.build(shaders::flat_vertex, shaders::flat_fragment); !built) {
    error_ = "the flat shader did not build: " + built.error().message;
    return;
  }
  if (auto built = panorama_.build(); !built) {
    error_ = "the panorama shader did not build: " + built.error().message;
    return;
  }
  if (auto built = catcher_program_.build(shaders::catcher_vertex, shaders::catcher_fragment);
      !built) {
    error_ = "the shadow catcher's shader did not build: " + built.error().message;
    return;
  }
  if (auto built = shadow_map_.build(); !built) {
    error_ = "the shadow map did not build: " + built.error().message;
    return;
  }
  const auto u = [this](const char* name) { return mesh_program_.uniform(name); };
  // Filled by position: this order must match the order of the struct's fields, and a new uniform
  // has to go in at the same place in both.
  mesh_uniforms_ = {u("u_view_projection"),
                    u("u_model"),
                    u("u_light_view_projection"),
                    u("u_base_color"),
                    u("u_metal_rough"),
                    u("u_emissive"),
                    u("u_normal_scale"),
                    u("u_occlusion_strength"),
                    u("u_alpha_mode"),
                    u("u_alpha_cutoff"),
                    u("u_normal_mapped"),
                    u("u_uv_transform"),
                    u("u_uv_set"),
                    u("u_to_light"),
                    u("u_light_color"),
                    u("u_camera"),
                    u("u_sh"),
                    u("u_env_lod"),
                    u("u_env_tint"),
                    u("u_shadows"),
                    u("u_shadow_texel")};
  glUseProgram(mesh_program_.id());
  const char* const maps[] = {"u_base_map",     "u_mr_map", "u_normal_map", "u_occlusion_map",
                              "u_emissive_map", "u_env",    "u_brdf",       "u_shadow_map"};
  // A sampler's place in the list is its texture unit. bind_material fills units 0 to 4 and
  // draw_meshes 5 to 7, so the three must change together.
  for (int i = 0; i < 8; ++i) glUniform1i(u(maps[i]), i);
  const auto c = [this](const char* name) { return catcher_program_.uniform(name); };
  catcher_uniforms_ = {c("u_view_projection"), c("u_light_view_projection"), c("u_centre"),
                       c("u_radius"),          c("u_shadow_texel"),          c("u_strength")};
  glUseProgram(catcher_program_.id());
  glUniform1i(c("u_shadow_map"), 7);
  glUseProgram(0);
  const std::vector<std::uint8_t> table = brdf_table(brdf_table_size);
  glGenTextures(1, &brdf_table_);
  glBindTexture(GL_TEXTURE_2D, brdf_table_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, brdf_table_size, brdf_table_size, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, table.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  environment_sampler_ = make_sampler(GL_LINEAR_MIPMAP_LINEAR, GL_REPEAT);
  // Only u keeps repeating. Clamping v stops the filter from mixing the top row with the bottom
  // one.
  glSamplerParameteri(environment_sampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  flat_uniforms_ = {flat_program_.uniform("u_screen"), flat_program_.uniform("u_texture"),
                    flat_program_.uniform("u_alpha_only")};
  picture_sampler_ = make_sampler(GL_LINEAR_MIPMAP_LINEAR, GL_CLAMP_TO_EDGE);
  mesh_sampler_ = make_sampler(GL_LINEAR_MIPMAP_LINEAR, GL_REPEAT);
  // Reads the top level only, so its textures need no mipmaps. It also serves the lookup table on
  // unit 6, where clamping keeps the edges from wrapping.
  coverage_sampler_ = make_sampler(GL_LINEAR, GL_CLAMP_TO_EDGE);
  gpu_ = std::make_unique<GpuAssets>();
  deformer_ = std::make_unique<MeshDeformer>();
  // The joint texture's unit is past the material maps, the environment and the shadow map.
  deformer_->attach(mesh_program_.id(), 8);
  deformer_->attach(shadow_map_.plain_program(), 8);
  deformer_->attach(shadow_map_.masked_program(), 8);
  text_ = std::make_unique<TextCache>();
  batch_ = std::make_unique<FlatBatch>();
  batch_->set_alpha_only_uniform(flat_uniforms_.alpha_only);
  batch_->set_samplers(picture_sampler_, coverage_sampler_);
  ok_ = true;
}

// The context must still be current, as the helpers delete GL objects of their own. After a
// constructor that stopped early, the null helpers and zero names are passed over.
Renderer::~Renderer() {
  batch_.reset();
  text_.reset();
  deformer_.reset();
  gpu_.reset();
  for (GLuint s : {picture_sampler_, mesh_sampler_, coverage_sampler_, environment_sampler_})
    if (s) glDeleteSamplers(1, &s);
  if (brdf_table_) glDeleteTextures(1, &brdf_table_);
  if (plain_surroundings_.radiance) glDeleteTextures(1, &plain_surroundings_.radiance);
}

void Renderer::draw(const engine::World& world, int width, int height, int x, int y,
                    const std::function<void()>& between) {
  stats_ = FrameStats{};
  const engine::Scene* scene = world.scene();
  if (scene && ok_)
    collect_frame(*scene, frame_);
  else
    frame_.clear();

  // Sampled only when the light will ask for it, and ahead of the viewport, clear and blending
  // that the frame sets up below.
  if (ok_ && host_backdrop_ && frame_.backdrop && frame_.light && frame_.light->match_backdrop())
    host_average_ =
        host_sampler_.average(host_backdrop_, flat_program_, flat_uniforms_.screen, *batch_);
  glViewport(x, y, width, height);
  // The clear stays within the viewport: a window may show more around it.
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, width, height);
  glDisable(GL_CULL_FACE);
  // glClear obeys the write masks and the scissor, so a mask left off by earlier drawing would
  // leave old depth or colour in place.
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  drew_host_backdrop_ = false;
  engine::Color clear = clear_color;
  // A backdrop without a picture is drawn by the clear alone; draw_backdrop adds nothing for it.
  if (frame_.backdrop && !frame_.backdrop->texture() && !host_backdrop_)
    clear = frame_.backdrop->color();
  // Zero alpha leaves the frame transparent where nothing is drawn. draw_backdrop also stops early
  // in this mode, so no picture fills it again.
  if (see_through_)
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  else
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
  glClearDepthf(1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  if (!ok_) return;

  // Straight alpha in, an opaque picture out: colour blends by alpha, alpha accumulates.
  glEnable(GL_BLEND);
  // Alpha has a source factor of its own, GL_ONE: half-transparent paint over an opaque pixel
  // gives 0.5 + 1 × 0.5 = 1. With GL_SRC_ALPHA it would give 0.75 and leave a hole in the
  // picture's opacity.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  const engine::Vec2 screen = world.screen_size();
  batch_->reset_counts();
  draw_backdrop(screen);
  draw_meshes(screen);
  if (between) {
    between();
    // The callback may have changed GL state, so what the interface relies on is set again.
    // draw_ui picks its own program and turns the depth test off itself.
    glViewport(x, y, width, height);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(0);
  }
  draw_ui(screen, width, height, x, y);
  stats_.draw_calls += batch_->draw_calls();
  glBindVertexArray(0);
  glBindSampler(0, 0);
  glUseProgram(0);

  // Counted after the drawing, so that a sweep does not free what this frame still draws with.
  if (++frames_ % sweep_period == 0) {
    gpu_->sweep();
    text_->sweep();
  }
}

// A zero texture or an empty size takes the host's picture away, which also keeps cover_screen
// from dividing by a zero height. The texture stays the caller's to delete.
void Renderer::set_host_backdrop(GLuint texture, int width, int height) {
  const bool some = texture != 0 && width > 0 && height > 0;
  host_backdrop_ = some ? texture : 0;
  host_backdrop_size_ = some ? engine::Vec2(static_cast<float>(width), static_cast<float>(height))
                             : engine::Vec2(0.0f);
}

void Renderer::draw_backdrop(engine::Vec2 screen) {
  const engine::Backdrop* backdrop = frame_.backdrop;
  glDisable(GL_DEPTH_TEST);
  glUseProgram(flat_program_.id());
  // Set ahead of the early returns: draw_ui sets neither uniform and relies on the program keeping
  // these values, even in a frame without a backdrop.
  glUniform2f(flat_uniforms_.screen, screen.x, screen.y);
  glUniform1i(flat_uniforms_.texture, 0);
  if (!backdrop || see_through_) return;
  // The host's picture takes precedence over the backdrop's own texture and is drawn in white, so
  // the backdrop's colour does not tint it.
  if (host_backdrop_) {
    cover_screen(screen, host_backdrop_size_, host_backdrop_,
                 engine::Color{1.0f, 1.0f, 1.0f, 1.0f});
    drew_host_backdrop_ = true;
    return;
  }
  if (!backdrop->texture()) return;
  const engine::Texture& t = *backdrop->texture();
  const engine::Vec2 size(static_cast<float>(t.width), static_cast<float>(t.height));
  if (backdrop->held_to_screen()) {
    const engine::PictureCrop crop =
        engine::held_picture_crop(size, backdrop->optical_centre(), screen);
    // The crop is in the picture's pixels; dividing by its size turns the corners into texture
    // coordinates.
    draw_picture(screen, crop.low / size, (crop.low + crop.size) / size,
                 gpu_->texture(backdrop->texture()), backdrop->color());
    return;
  }
  if (frame_.camera && !frame_.camera->orthographic()) {
    panorama_.draw(*frame_.camera, screen, gpu_->texture(backdrop->texture()), size,
                   backdrop->color());
    // The panorama draws past batch_, whose count is added at the end of the frame, so its call is
    // counted here.
    ++stats_.draw_calls;
    return;
  }
  cover_screen(screen, size, gpu_->texture(backdrop->texture()), backdrop->color());
}

void Renderer::cover_screen(engine::Vec2 screen, engine::Vec2 size, GLuint texture,
                            const engine::Color& color) {
  // Cover the screen, keeping the picture's proportions: crop what sticks out.
  const float picture = size.x / size.y;
  const float view = screen.x / screen.y;
  engine::Vec2 uv_min(0.0f);
  engine::Vec2 uv_max(1.0f);
  // A 1600 × 800 picture on a square screen keeps 1 / 2 = 0.5 of its width, from u = 0.25 to 0.75.
  // A picture narrower than the screen is cropped in v the same way.
  if (picture > view) {
    const float keep = view / picture;
    uv_min.x = 0.5f - keep * 0.5f;
    uv_max.x = 0.5f + keep * 0.5f;
  } else {
    const float keep = picture / view;
    uv_min.y = 0.5f - keep * 0.5f;
    uv_max.y = 0.5f + keep * 0.5f;
  }
  draw_picture(screen, uv_min, uv_max, texture, color);
}

void Renderer::draw_picture(engine::Vec2 screen, engine::Vec2 uv_min, engine::Vec2 uv_max,
                            GLuint texture, const engine::Color& color) {
  // v = 0 is the picture's top row: the bottom-left corner takes the larger v.
  batch_->add(
      FlatQuad{engine::Vec2(0.0f), screen, {uv_min.x, uv_max.y}, {uv_max.x, uv_min.y}, color},
      texture, false);
  // Flushed at once, while the flat program is in use and the depth test is off; left in the
  // queue, the picture would be drawn over the meshes.
  batch_->flush();
}

// The light of one frame as sun_of_frame works it out, read by the shadow, mesh and catcher
// passes. `surroundings` points at lighting owned by the renderer or its assets, so a Sun is not
// kept beyond the frame. The bounds mean something only when `shadows` is set, as they stay at
// zero without a caster.
struct Renderer::Sun {
  engine::Vec3 to_light = default_to_light;
  engine::Vec3 light{0.0f};  // linear
  const GpuAssets::Lighting* surroundings = nullptr;
  engine::Vec3 tint{1.0f};  // of the surroundings
  bool shadows = false;
  bool catcher = false;
  float shadow_strength = 0.6f;
  engine::Vec3 low{0.0f};  // the bounds of what casts shadows
  engine::Vec3 high{0.0f};
};

engine::Vec3 Renderer::backdrop_average() {
  const engine::Backdrop* backdrop = frame_.backdrop;
  // The host's picture (a camera's) is what the visitor sees: it was sampled before the frame.
  if (host_backdrop_ && backdrop) return host_average_;
  // Mid grey comes out as brightness 1 in sun_of_frame, which leaves the sun's strength unchanged.
  if (!backdrop || !backdrop->texture()) return engine::Vec3(mid_grey);
  // The weak pointer remembers which texture was averaged without keeping it alive. Once that
  // texture is gone it locks to null, so a new one at the same address is not mistaken for it.
  const auto locked = averaged_.lock();
  if (locked != backdrop->texture()) {
    average_ = average_color(*backdrop->texture()) * linear(backdrop->color());
    averaged_ = backdrop->texture();
  }
  return average_;
}

// Expects parts_ to be filled for this frame, as the shadow bounds are taken from it. Without a
// light the defaults apply, with neither catcher nor backdrop matching.
Renderer::Sun Renderer::sun_of_frame() {
  Sun sun;
  engine::Color light = default_light;
  engine::Color ambient = default_ambient;
  float surroundings = 1.0f;
  const engine::Light* l = frame_.light;
  if (l) {
    // The light shines along its forward axis, while the shaders want the direction back towards
    // it.
    sun.to_light = -l->transform().forward();
    light = l->color();
    light.r *= l->intensity();
    light.g *= l->intensity();
    light.b *= l->intensity();
    ambient = l->ambient();
    surroundings = l->environment_intensity();
    sun.shadow_strength = l->shadow_strength();
    sun.catcher = l->shadow_catcher();
  }
  sun.light = engine::Vec3(light.r, light.g, light.b);
  if (l && l->environment()) {
    sun.surroundings = &gpu_->environment(l->environment());
    sun.tint = engine::Vec3(surroundings);
  } else {
    // The ambient colour all round, as one uniform environment.
    const engine::Vec3 colour = linear(ambient) * surroundings;
    // The environment is rebuilt and uploaded only when the colour changes, and the texture it
    // replaces is freed first.
    if (colour != plain_colour_) {
      if (plain_surroundings_.radiance) glDeleteTextures(1, &plain_surroundings_.radiance);
      plain_surroundings_ = GpuAssets::upload(uniform_environment(colour));
      plain_colour_ = colour;
    }
    sun.surroundings = &plain_surroundings_;
  }
  if (l && l->match_backdrop()) {
    // The site's picture says how bright and what colour its light is: the surroundings take
    // its colour and brightness, the sun its brightness, within bounds that keep a very dark
    // or very bright picture from blacking out or burning the sculpture.
    const engine::Vec3 average = backdrop_average();
    // The floor keeps a black environment from causing a division by zero below.
    const engine::Vec3 env_average = glm::max(sun.surroundings->average, engine::Vec3(1e-3f));
    // A picture of luminance 0.107 gives 0.5: the surroundings are halved and the sun drops to
    // about 0.71. A black one stops at 0.35, and one of 0.9 stops at 2, where the sun grows by
    // about 1.41.
    const float brightness = std::clamp(luminance(average) / mid_grey, 0.35f, 2.0f);
    const engine::Vec3 colour = average / std::max(luminance(average), 1e-3f);
    const engine::Vec3 env_colour = env_average / std::max(luminance(env_average), 1e-3f);
    // Both colours are divided by their own luminance, so their ratio shifts the hue and the
    // brightness comes in separately. The light's environment intensity, already in the tint,
    // still counts.
    sun.tint *=
        glm::clamp(colour / env_colour, engine::Vec3(0.5f), engine::Vec3(2.0f)) * brightness;
    sun.light *= std::sqrt(brightness);
  }
  // What casts shadows: every drawn part that is not blended.
  bool any = false;
  for (const Part& part : parts_) {
    if (part.blended) continue;
    const GpuAssets::Mesh& gm = *part.mesh;
    // The bits of k choose low or high per axis: k = 5 is high x, low y, high z. A turned box can
    // have its extreme at any corner, so two corners would not be enough.
    for (int k = 0; k < 8; ++k) {
      const engine::Vec3 corner(k & 1 ? gm.high.x : gm.low.x, k & 2 ? gm.high.y : gm.low.y,
                                k & 4 ? gm.high.z : gm.low.z);
      const engine::Vec3 w(part.draw->world * glm::vec4(corner, 1.0f));
      sun.low = any ? glm::min(sun.low, w) : w;
      sun.high = any ? glm::max(sun.high, w) : w;
      any = true;
    }
  }
  // A light less than about 3 degrees above the horizon, or from below it, casts no shadows, as
  // they would stretch without useful end; nor does a black light.
  sun.shadows = any && sun.to_light.y > 0.05f && glm::length(sun.light) > 0.0f;
  return sun;
}

void Renderer::draw_shadow_pass() {
  glBindSampler(0, mesh_sampler_);
  // Starting from 0 makes the first caster set both the program and the vertex array; later ones
  // set them only on a change.
  GLuint program = 0;
  GLuint bound_array = 0;
  for (const Part& part : parts_) {
    if (part.blended) continue;
    const engine::Material& m = part.primitive->material;
    const bool masked = m.alpha_mode == engine::AlphaMode::mask;
    shadow_map_.use(masked);
    if (shadow_map_.program() != program) {
      program = shadow_map_.program();
      // Must follow a change of program and come before part(), which writes through the locations
      // chosen here.
      deformer_->use(program);
    }
    deformer_->part(part.index, *part.draw, shadow_map_.model_uniform());
    if (part.mesh->vertex_array != bound_array) {
      glBindVertexArray(part.mesh->vertex_array);
      bound_array = part.mesh->vertex_array;
    }
    // Comes after the vertex array is bound, because pointing the morph slots changes the array's
    // attributes.
    deformer_->primitive(*part.draw->part, *part.mesh);
    // An opaque caster needs its shape alone. A masked one also needs its texture, alpha and
    // cutoff, so that light passes through its holes.
    if (masked) {
      shadow_map_.draw_masked(
          part.mesh->index_count, gpu_->texture(m.base_color_texture.texture, true),
          m.base_color.a * part.draw->tint.a, m.alpha_cutoff,
          uv_transform(m.base_color_texture.transform), m.base_color_texture.transform.tex_coord);
    } else {
      shadow_map_.draw(part.mesh->index_count);
    }
    ++stats_.draw_calls;
  }
}

void Renderer::draw_meshes(engine::Vec2 screen) {
  if (!frame_.camera || frame_.meshes.empty()) return;
  // Parts point into frame_.meshes and the meshes' primitives, so the list is rebuilt every time
  // and neither may change until the pass is done.
  parts_.clear();
  for (std::size_t i = 0; i < frame_.meshes.size(); ++i) {
    const MeshDraw& d = frame_.meshes[i];
    const engine::Mesh* mesh = d.part->mesh();
    if (!mesh) continue;
    ++stats_.meshes;
    for (const engine::MeshPrimitive& p : mesh->primitives) {
      if (p.indices.empty()) continue;
      // A tint that fades the model blends it too.
      const bool blended = p.material.alpha_mode == engine::AlphaMode::blend || d.tint.a < 1.0f;
      // The last field is the draw's index in frame_.meshes, not in parts_: several primitives
      // share it, and the deformer looks up their joints by it.
      parts_.push_back(Part{&d, &p, &gpu_->mesh(d.part->asset(), p), blended, i});
    }
  }
  const Sun sun = sun_of_frame();
  // Has to precede the shadow pass, which bends the meshes too. The colour pass then reuses the
  // same joint matrices, so shadow and mesh agree.
  deformer_->begin(frame_.meshes);
  if (sun.shadows) {
    shadow_map_.begin(sun.to_light, sun.low, sun.high, sun.low.y);
    draw_shadow_pass();
    shadow_map_.end();
  }
  stats_.shadows = sun.shadows;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  // The shadow pass leaves other programs in use, and the uniform writes below go to whichever is
  // current.
  glUseProgram(mesh_program_.id());
  deformer_->use(mesh_program_.id());
  const glm::mat4 vp = view_projection(*frame_.camera, screen);
  glUniformMatrix4fv(mesh_uniforms_.view_projection, 1, GL_FALSE, glm::value_ptr(vp));
  glUniformMatrix4fv(mesh_uniforms_.light_view_projection, 1, GL_FALSE,
                     glm::value_ptr(shadow_map_.view_projection()));
  const engine::Vec3 eye = frame_.camera->transform().position();
  glUniform3f(mesh_uniforms_.camera, eye.x, eye.y, eye.z);
  glUniform3f(mesh_uniforms_.to_light, sun.to_light.x, sun.to_light.y, sun.to_light.z);
  glUniform3f(mesh_uniforms_.light_color, sun.light.x, sun.light.y, sun.light.z);
  // Nine vectors in a row, read from the first one's address.
  glUniform3fv(mesh_uniforms_.sh, 9, glm::value_ptr(sun.surroundings->irradiance[0]));
  glUniform1f(mesh_uniforms_.env_lod, static_cast<float>(environment_levels - 1));
  glUniform3f(mesh_uniforms_.env_tint, sun.tint.x, sun.tint.y, sun.tint.z);
  glUniform1i(mesh_uniforms_.shadows, sun.shadows ? 1 : 0);
  // The step from one shadow texel to the next in texture coordinates, where the whole map spans 0
  // to 1.
  glUniform2f(mesh_uniforms_.shadow_texel, 1.0f / ShadowMap::size, 1.0f / ShadowMap::size);
  glActiveTexture(GL_TEXTURE5);
  glBindTexture(GL_TEXTURE_2D, sun.surroundings->radiance);
  glBindSampler(5, environment_sampler_);
  glActiveTexture(GL_TEXTURE6);
  glBindTexture(GL_TEXTURE_2D, brdf_table_);
  glBindSampler(6, coverage_sampler_);
  glActiveTexture(GL_TEXTURE7);
  glBindTexture(GL_TEXTURE_2D, shadow_map_.texture());
  glBindSampler(7, shadow_map_.sampler());
  for (GLuint unit = 0; unit < 5; ++unit) glBindSampler(unit, mesh_sampler_);

  // Opaque and masked parts in the scene's order, then blended ones from the farthest.
  bound_material_ = nullptr;
  bound_cull_ = -1;
  bound_array_ = 0;
  std::vector<std::pair<float, const Part*>> blended;
  glDisable(GL_BLEND);
  for (const Part& part : parts_) {
    if (part.blended) {
      const engine::Vec3 centre(part.draw->world *
                                glm::vec4((part.mesh->low + part.mesh->high) * 0.5f, 1.0f));
      // Measured to the middle of the part's bounds, so a part is ordered as a whole: large or
      // interlocking blended parts are not sorted triangle by triangle.
      blended.emplace_back(glm::length(centre - eye), &part);
      continue;
    }
    draw_part(part);
  }
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Drawn between the two groups: the depth of the opaque parts hides the ground behind them, and
  // the blended parts then lie over the shadow.
  if (sun.shadows && sun.catcher) {
    draw_catcher(vp, sun);
    glUseProgram(mesh_program_.id());
  }
  // Farthest first, so that nearer parts blend over what is behind them. Parts at the same
  // distance keep the scene's order, which stops them from swapping between frames.
  std::stable_sort(blended.begin(), blended.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  // Blended parts are still tested against the opaque depth but write none, so one does not cut
  // out another.
  glDepthMask(GL_FALSE);
  // The catcher changes the culling and the vertex array behind the caches' back, so they are
  // cleared again.
  bound_material_ = nullptr;
  bound_cull_ = -1;
  bound_array_ = 0;
  for (const auto& b : blended) draw_part(*b.second);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
  // Samplers left bound would go on overriding the textures' own settings in later drawing.
  for (GLuint unit = 0; unit < 8; ++unit) glBindSampler(unit, 0);
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_DEPTH_TEST);
}

void Renderer::draw_part(const Part& part) {
  const MeshDraw& d = *part.draw;
  const engine::MeshPrimitive& p = *part.primitive;
  deformer_->part(part.index, d, mesh_uniforms_.model);
  // Materials are compared by address, and the tint as well, since two draws of one mesh share the
  // material but can differ in tint.
  if (&p.material != bound_material_ || !(d.tint == bound_tint_)) {
    bind_material(d, p);
    bound_material_ = &p.material;
    bound_tint_ = d.tint;
  }
  const int cull = p.material.double_sided ? 0 : 1;
  if (cull != bound_cull_) {
    if (cull) {
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
    } else {
      glDisable(GL_CULL_FACE);
    }
    bound_cull_ = cull;
  }
  if (part.mesh->vertex_array != bound_array_) {
    glBindVertexArray(part.mesh->vertex_array);
    bound_array_ = part.mesh->vertex_array;
  }
  // Needs the part's vertex array bound and part() called for this draw, as both happen above.
  deformer_->primitive(*d.part, *part.mesh);
  glDrawElements(GL_TRIANGLES, part.mesh->index_count, GL_UNSIGNED_INT, nullptr);
  ++stats_.draw_calls;
}

void Renderer::bind_material(const MeshDraw& d, const engine::MeshPrimitive& p) {
  const engine::Material& m = p.material;
  // The base colour is linear; the model's tint is an authored colour, taken as linear too.
  const engine::Color c = m.base_color * d.tint;
  glUniform4f(mesh_uniforms_.base_color, c.r, c.g, c.b, c.a);
  glUniform2f(mesh_uniforms_.metal_rough, m.metallic, m.roughness);
  glUniform3f(mesh_uniforms_.emissive, m.emissive.x, m.emissive.y, m.emissive.z);
  glUniform1f(mesh_uniforms_.normal_scale, m.normal_scale);
  // Without an occlusion map the strength is zero, so whatever is bound on that unit has no
  // effect.
  glUniform1f(mesh_uniforms_.occlusion_strength, m.occlusion_texture ? m.occlusion_strength : 0.0f);
  // The same rule as the one that sorts parts in draw_meshes. If the two differed, a part could be
  // drawn as blended while blending is off.
  const bool blend = m.alpha_mode == engine::AlphaMode::blend || d.tint.a < 1.0f;
  glUniform1i(mesh_uniforms_.alpha_mode, blend                                     ? 2
                                         : m.alpha_mode == engine::AlphaMode::mask ? 1
                                                                                   : 0);
  glUniform1f(mesh_uniforms_.alpha_cutoff, m.alpha_cutoff);
  // Normal mapping needs tangents to orient the map, so a primitive without them falls back to its
  // plain normals.
  glUniform1i(mesh_uniforms_.normal_mapped, m.normal_texture && !p.tangents.empty() ? 1 : 0);
  // The order fixes the unit, the uv_transform and the uv_set entry of each texture, and must
  // match the first five names in the constructor's list.
  const engine::TextureRef* refs[5] = {&m.base_color_texture, &m.metallic_roughness_texture,
                                       &m.normal_texture, &m.occlusion_texture,
                                       &m.emissive_texture};
  glm::mat3 transforms[5];
  GLint sets[5];
  for (int i = 0; i < 5; ++i) {
    transforms[i] = uv_transform(refs[i]->transform);
    sets[i] = refs[i]->transform.tex_coord;
    // Base colour and emissive maps hold colours stored as sRGB. The other three hold
    // measurements, which a conversion to linear would distort.
    const bool srgb = i == 0 || i == 4;
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
    glBindTexture(GL_TEXTURE_2D, gpu_->texture(refs[i]->texture, srgb));
  }
  glUniformMatrix3fv(mesh_uniforms_.uv_transform, 5, GL_FALSE, glm::value_ptr(transforms[0]));
  glUniform1iv(mesh_uniforms_.uv_set, 5, sets);
}

void Renderer::draw_catcher(const glm::mat4& view_projection, const Sun& sun) {
  // A square on the ground under the casters, reaching as far as their shadows fall.
  const float height = std::max(sun.high.y - sun.low.y, 0.0f);
  // How far the shadow of the highest point falls, as x and z. With casters 2 high and a light
  // towards (-0.6, 0.8, 0) it is 0.6 / 0.8 × 2 = 1.5 along x. The floor of 0.2 keeps a low sun
  // from making the square huge.
  const engine::Vec2 reach =
      -engine::Vec2(sun.to_light.x, sun.to_light.z) / std::max(sun.to_light.y, 0.2f) * height;
  const engine::Vec2 middle =
      engine::Vec2(sun.low.x + sun.high.x, sun.low.z + sun.high.z) * 0.5f + reach * 0.5f;
  // Half the casters' longer side plus half the reach, with a margin for soft edges. Casters 1
  // wide and a reach of 1.5 give (0.5 + 0.75) × 1.3 + 0.2 = 1.825.
  const float radius = (std::max(sun.high.x - sun.low.x, sun.high.z - sun.low.z) * 0.5f +
                        glm::length(reach) * 0.5f) *
                           1.3f +
                       0.2f;
  glUseProgram(catcher_program_.id());
  glUniformMatrix4fv(catcher_uniforms_.view_projection, 1, GL_FALSE,
                     glm::value_ptr(view_projection));
  glUniformMatrix4fv(catcher_uniforms_.light_view_projection, 1, GL_FALSE,
                     glm::value_ptr(shadow_map_.view_projection()));
  // middle.y is a world z. The small lift keeps the square from flickering against surfaces lying
  // exactly at the casters' lowest height.
  glUniform3f(catcher_uniforms_.centre, middle.x, sun.low.y + 0.002f, middle.y);
  glUniform1f(catcher_uniforms_.radius, radius);
  glUniform2f(catcher_uniforms_.shadow_texel, 1.0f / ShadowMap::size, 1.0f / ShadowMap::size);
  glUniform1f(catcher_uniforms_.strength, sun.shadow_strength);
  glDisable(GL_CULL_FACE);
  // Without depth writes, the square cannot hide blended parts drawn after it.
  glDepthMask(GL_FALSE);
  glBindVertexArray(0);
  glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
  ++stats_.draw_calls;
  glDepthMask(GL_TRUE);
}

void Renderer::draw_ui(engine::Vec2 screen, int width, int height, int x, int y) {
  glDisable(GL_DEPTH_TEST);
  glUseProgram(flat_program_.id());
  bool clipping = false;
  engine::ScreenRect clip;
  // Items are drawn in list order, later ones on top. A run of items under the same mask shares
  // one scissor and can stay in one batch.
  for (const UiDraw& item : frame_.ui) {
    if (item.clipped != clipping || (item.clipped && !(item.clip == clip))) {
      // A new mask: what is queued was drawn under the old one.
      batch_->flush();
      clipping = item.clipped;
      clip = item.clip;
      if (clipping) {
        const engine::Vec2 scale(static_cast<float>(width) / screen.x,
                                 static_cast<float>(height) / screen.y);
        // The edges are rounded rather than the size, so masks that touch still meet on the same
        // pixel. At a scale of 2, a mask from 10.2 to 50.3 covers pixels 20 to 101.
        const engine::Vec2 lo = glm::round(clip.min * scale);
        const engine::Vec2 hi = glm::round(clip.max * scale);
        glEnable(GL_SCISSOR_TEST);
        glScissor(x + static_cast<GLint>(lo.x), y + static_cast<GLint>(lo.y),
                  static_cast<GLsizei>(std::max(0.0f, hi.x - lo.x)),
                  static_cast<GLsizei>(std::max(0.0f, hi.y - lo.y)));
      } else {
        glDisable(GL_SCISSOR_TEST);
      }
    }
    if (item.visual->visual_kind() == engine::VisualKind::image)
      draw_image(item);
    else
      draw_text(item);
  }
  // Flushed before the scissor goes off, as the last items may still belong under a mask.
  batch_->flush();
  glDisable(GL_SCISSOR_TEST);
}

void Renderer::draw_image(const UiDraw& item) {
  const auto& image = static_cast<const engine::Image&>(*item.visual);
  const engine::ScreenRect r = item.rect->screen_rect();
  const float fill = image.fill_amount();
  // Written as a negated comparison, so that a rect with NaN corners is refused along with an
  // empty one.
  if (!(r.max.x > r.min.x && r.max.y > r.min.y) || fill <= 0.0f) return;
  ++stats_.ui_items;
  const engine::Color color = image.color() * item.tint;
  const GLuint texture = gpu_->texture(image.texture());
  const float width = (r.max.x - r.min.x) * fill;
  const engine::Vec2 min = r.min;
  const engine::Vec2 max(r.min.x + width, r.max.y);
  const engine::Texture* t = image.texture().get();
  if (image.mode().value != engine::ImageMode::sliced || !t || image.slice() <= 0.0f) {
    // The fill shortens the quad and its u range alike, so the picture is cut off and not
    // squeezed: at 0.25, a rect 200 wide shows the left quarter of the picture in 50.
    batch_->add(FlatQuad{min, max, {0.0f, 1.0f}, {fill, 0.0f}, color}, texture, false);
    return;
  }
  // Nine slices: the corners keep their size (shrunk only if the rect is smaller than two),
  // the edges stretch along, the centre both ways.
  const float border = image.slice() * rect_scale(*item.rect, r);
  // A slice of 16 at scale 2 gives a border of 32: a width of 100 has columns at 0, 32, 68 and
  // 100. At a width of 40 the border shrinks to 20, and the middle column vanishes.
  const float bx = std::min(border, width * 0.5f);
  const float by = std::min(border, (max.y - min.y) * 0.5f);
  // The border in the picture depends on the texture's size alone: 16 texels of 64 are 0.25,
  // however large the rect is drawn.
  const float ub = std::min(image.slice() / static_cast<float>(t->width), 0.5f);
  const float vb = std::min(image.slice() / static_cast<float>(t->height), 0.5f);
  const float xs[4] = {min.x, min.x + bx, max.x - bx, max.x};
  const float ys[4] = {min.y, min.y + by, max.y - by, max.y};
  const float us[4] = {0.0f, ub, 1.0f - ub, 1.0f};
  const float vs[4] = {1.0f, 1.0f - vb, vb, 0.0f};  // v = 0 at the picture's top
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      // Empty cells, such as the centre when the corners meet, are left out of the batch.
      if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) continue;
      batch_->add(FlatQuad{{xs[col], ys[row]},
                           {xs[col + 1], ys[row + 1]},
                           {us[col], vs[row]},
                           {us[col + 1], vs[row + 1]},
                           color},
                  texture, false);
    }
  }
}

void Renderer::draw_text(const UiDraw& item) {
  const auto& text = static_cast<const engine::Text&>(*item.visual);
  if (!text.font() || text.text().empty()) return;
  const engine::ScreenRect r = item.rect->screen_rect();
  const float em = text.size() * rect_scale(*item.rect, r);
  // Text smaller than one pixel, or with a NaN size, is not drawn and not counted.
  if (!(em >= 1.0f)) return;
  ++stats_.ui_items;
  // Rounded to whole pixels so that nearly equal sizes share an atlas: 23.6 uses 24, and 700 is
  // held to 512. The layout below uses the same rounded size, so the spacing fits the glyphs.
  const int pixels = std::min(static_cast<int>(std::lround(em)), largest_glyph_pixels);
  FontFace& face = text_->face(text.font());
  GlyphAtlas& atlas = text_->atlas(text.font(), pixels);
  TextStyle style;
  style.em_pixels = static_cast<float>(pixels);
  style.line_spacing = text.line_spacing();
  style.wrap = text.wrap();
  style.alignment = text.alignment();
  const TextBlock block = lay_out_text(face, text.text(), style, r.size());
  const engine::Color color = text.color() * item.tint;
  constexpr auto page = static_cast<float>(GlyphAtlas::page_size);
  // Every glyph in the atlas first, so that each page goes to the GPU once for this text.
  for (const LaidGlyph& g : block.glyphs) atlas.glyph(g.glyph);
  for (const LaidGlyph& g : block.glyphs) {
    const AtlasGlyph& a = atlas.glyph(g.glyph);
    // A glyph without a page gets no quad. The others keep their places, as the layout has fixed
    // them already.
    if (a.page < 0) continue;
    // Whole pixels, so that glyphs land on the texels they were rasterised to.
    const float pen_x = std::round(r.min.x + g.x);
    // The layout measures baselines down from the top of the rect, while screen y grows upwards.
    const float baseline = std::round(r.max.y - g.baseline);
    // `top` counts up from the baseline: a glyph with top 18 and height 24 reaches from 6 below
    // the baseline to 18 above it.
    const engine::Vec2 min(pen_x + static_cast<float>(a.left),
                           baseline + static_cast<float>(a.top - a.height));
    const engine::Vec2 max(min.x + static_cast<float>(a.width),
                           baseline + static_cast<float>(a.top));
    // The atlas has its first row at the top, so the quad's lower corner takes the larger v, as in
    // draw_picture.
    const engine::Vec2 uv_min(static_cast<float>(a.x) / page,
                              static_cast<float>(a.y + a.height) / page);
    const engine::Vec2 uv_max(static_cast<float>(a.x + a.width) / page,
                              static_cast<float>(a.y) / page);
    batch_->add(FlatQuad{min, max, uv_min, uv_max, color}, text_->page_texture(atlas, a.page),
                true);
  }
}

}  // namespace render
