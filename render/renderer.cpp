#include "render/renderer.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/scene.hpp"
#include "engine/visual/image.hpp"
#include "engine/visual/text.hpp"
#include "render/shaders.hpp"
#include "render/text_layout.hpp"

namespace render {

namespace {

constexpr float near_plane = 0.05f;
constexpr float far_plane = 2000.0f;
// Glyphs are rasterised at whole pixel sizes up to this; larger texts are drawn at this size.
constexpr int largest_glyph_pixels = 512;
// Every this many frames, GL copies of assets nothing holds are freed.
constexpr std::uint64_t sweep_period = 240;

// Without a light in the scene: a soft light from above, behind the viewer's left shoulder.
const engine::Vec3 default_to_light = glm::normalize(engine::Vec3(-0.35f, 0.8f, -0.5f));
constexpr engine::Color default_light{0.8f, 0.8f, 0.78f, 1.0f};
constexpr engine::Color default_ambient{0.38f, 0.38f, 0.42f, 1.0f};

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
    const float h = camera.orthographic_size();
    projection = glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, near_plane, far_plane);
  } else {
    projection = glm::perspectiveLH_NO(glm::radians(camera.vertical_field_of_view()), aspect,
                                       near_plane, far_plane);
  }
  return projection * glm::inverse(pose);
}

// A rect's scale on screen: its drawn height over its authored height.
float rect_scale(const engine::UiRect& rect, const engine::ScreenRect& on_screen) {
  const float authored = rect.size().y;
  return authored > 0.0f ? on_screen.size().y / authored : 1.0f;
}

}  // namespace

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
  mesh_uniforms_ = {
      mesh_program_.uniform("u_view_projection"), mesh_program_.uniform("u_model"),
      mesh_program_.uniform("u_color"),           mesh_program_.uniform("u_texture"),
      mesh_program_.uniform("u_to_light"),        mesh_program_.uniform("u_light_color"),
      mesh_program_.uniform("u_ambient")};
  flat_uniforms_ = {flat_program_.uniform("u_screen"), flat_program_.uniform("u_texture"),
                    flat_program_.uniform("u_alpha_only")};
  picture_sampler_ = make_sampler(GL_LINEAR_MIPMAP_LINEAR, GL_CLAMP_TO_EDGE);
  mesh_sampler_ = make_sampler(GL_LINEAR_MIPMAP_LINEAR, GL_REPEAT);
  coverage_sampler_ = make_sampler(GL_LINEAR, GL_CLAMP_TO_EDGE);
  gpu_ = std::make_unique<GpuAssets>();
  deformer_ = std::make_unique<MeshDeformer>();
  deformer_->attach(mesh_program_.id(), 1);
  text_ = std::make_unique<TextCache>();
  batch_ = std::make_unique<FlatBatch>();
  batch_->set_alpha_only_uniform(flat_uniforms_.alpha_only);
  batch_->set_samplers(picture_sampler_, coverage_sampler_);
  ok_ = true;
}

Renderer::~Renderer() {
  batch_.reset();
  text_.reset();
  deformer_.reset();
  gpu_.reset();
  for (GLuint s : {picture_sampler_, mesh_sampler_, coverage_sampler_})
    if (s) glDeleteSamplers(1, &s);
}

void Renderer::draw(const engine::World& world, int width, int height, int x, int y,
                    const std::function<void()>& between) {
  stats_ = FrameStats{};
  const engine::Scene* scene = world.scene();
  if (scene && ok_)
    collect_frame(*scene, frame_);
  else
    frame_.clear();

  glViewport(x, y, width, height);
  // The clear stays within the viewport: a window may show more around it.
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, width, height);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  drew_host_backdrop_ = false;
  engine::Color clear = clear_color;
  if (frame_.backdrop && !frame_.backdrop->texture() && !host_backdrop_)
    clear = frame_.backdrop->color();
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
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  const engine::Vec2 screen = world.screen_size();
  batch_->reset_counts();
  draw_backdrop(screen);
  draw_meshes(screen);
  if (between) {
    between();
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

  if (++frames_ % sweep_period == 0) {
    gpu_->sweep();
    text_->sweep();
  }
}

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
  glUniform2f(flat_uniforms_.screen, screen.x, screen.y);
  glUniform1i(flat_uniforms_.texture, 0);
  if (!backdrop || see_through_) return;
  if (host_backdrop_) {
    cover_screen(screen, host_backdrop_size_, host_backdrop_,
                 engine::Color{1.0f, 1.0f, 1.0f, 1.0f});
    drew_host_backdrop_ = true;
    return;
  }
  if (!backdrop->texture()) return;
  const engine::Texture& t = *backdrop->texture();
  const engine::Vec2 size(static_cast<float>(t.width), static_cast<float>(t.height));
  if (frame_.camera && !frame_.camera->orthographic()) {
    panorama_.draw(*frame_.camera, screen, gpu_->texture(backdrop->texture()), size,
                   backdrop->color());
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
  if (picture > view) {
    const float keep = view / picture;
    uv_min.x = 0.5f - keep * 0.5f;
    uv_max.x = 0.5f + keep * 0.5f;
  } else {
    const float keep = picture / view;
    uv_min.y = 0.5f - keep * 0.5f;
    uv_max.y = 0.5f + keep * 0.5f;
  }
  // v = 0 is the picture's top row: the bottom-left corner takes the larger v.
  batch_->add(
      FlatQuad{engine::Vec2(0.0f), screen, {uv_min.x, uv_max.y}, {uv_max.x, uv_min.y}, color},
      texture, false);
  batch_->flush();
}

void Renderer::draw_meshes(engine::Vec2 screen) {
  if (!frame_.camera || frame_.meshes.empty()) return;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glUseProgram(mesh_program_.id());
  const glm::mat4 vp = view_projection(*frame_.camera, screen);
  glUniformMatrix4fv(mesh_uniforms_.view_projection, 1, GL_FALSE, glm::value_ptr(vp));
  engine::Vec3 to_light = default_to_light;
  engine::Color light = default_light;
  engine::Color ambient = default_ambient;
  if (const engine::Light* l = frame_.light) {
    to_light = -l->transform().forward();
    light = l->color();
    light.r *= l->intensity();
    light.g *= l->intensity();
    light.b *= l->intensity();
    ambient = l->ambient();
  }
  glUniform3f(mesh_uniforms_.to_light, to_light.x, to_light.y, to_light.z);
  glUniform3f(mesh_uniforms_.light_color, light.r, light.g, light.b);
  glUniform3f(mesh_uniforms_.ambient, ambient.r, ambient.g, ambient.b);
  glUniform1i(mesh_uniforms_.texture, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindSampler(0, mesh_sampler_);
  deformer_->begin(frame_.meshes);
  GLuint bound_texture = 0;
  GLuint bound_array = 0;
  for (std::size_t i = 0; i < frame_.meshes.size(); ++i) {
    const MeshDraw& d = frame_.meshes[i];
    const engine::Mesh* mesh = d.part->mesh();
    if (!mesh) continue;
    ++stats_.meshes;
    deformer_->part(i, d, mesh_uniforms_.model);
    for (const engine::MeshPrimitive& p : mesh->primitives) {
      if (p.indices.empty()) continue;
      GpuAssets::Mesh& gm = gpu_->mesh(d.part->asset(), p);
      const engine::Color c = p.color * d.tint;
      glUniform4f(mesh_uniforms_.color, c.r, c.g, c.b, c.a);
      const GLuint texture = gpu_->texture(p.texture);
      if (texture != bound_texture) {
        glBindTexture(GL_TEXTURE_2D, texture);
        bound_texture = texture;
      }
      if (gm.vertex_array != bound_array) {
        glBindVertexArray(gm.vertex_array);
        bound_array = gm.vertex_array;
      }
      deformer_->primitive(*d.part, gm);
      glDrawElements(GL_TRIANGLES, gm.index_count, GL_UNSIGNED_INT, nullptr);
      ++stats_.draw_calls;
    }
  }
  glBindVertexArray(0);
  glDisable(GL_DEPTH_TEST);
}

void Renderer::draw_ui(engine::Vec2 screen, int width, int height, int x, int y) {
  glDisable(GL_DEPTH_TEST);
  glUseProgram(flat_program_.id());
  bool clipping = false;
  engine::ScreenRect clip;
  for (const UiDraw& item : frame_.ui) {
    if (item.clipped != clipping || (item.clipped && !(item.clip == clip))) {
      // A new mask: what is queued was drawn under the old one.
      batch_->flush();
      clipping = item.clipped;
      clip = item.clip;
      if (clipping) {
        const engine::Vec2 scale(static_cast<float>(width) / screen.x,
                                 static_cast<float>(height) / screen.y);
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
  batch_->flush();
  glDisable(GL_SCISSOR_TEST);
}

void Renderer::draw_image(const UiDraw& item) {
  const auto& image = static_cast<const engine::Image&>(*item.visual);
  const engine::ScreenRect r = item.rect->screen_rect();
  const float fill = image.fill_amount();
  if (!(r.max.x > r.min.x && r.max.y > r.min.y) || fill <= 0.0f) return;
  ++stats_.ui_items;
  const engine::Color color = image.color() * item.tint;
  const GLuint texture = gpu_->texture(image.texture());
  const float width = (r.max.x - r.min.x) * fill;
  const engine::Vec2 min = r.min;
  const engine::Vec2 max(r.min.x + width, r.max.y);
  const engine::Texture* t = image.texture().get();
  if (image.mode().value != engine::ImageMode::sliced || !t || image.slice() <= 0.0f) {
    batch_->add(FlatQuad{min, max, {0.0f, 1.0f}, {fill, 0.0f}, color}, texture, false);
    return;
  }
  // Nine slices: the corners keep their size (shrunk only if the rect is smaller than two),
  // the edges stretch along, the centre both ways.
  const float border = image.slice() * rect_scale(*item.rect, r);
  const float bx = std::min(border, width * 0.5f);
  const float by = std::min(border, (max.y - min.y) * 0.5f);
  const float ub = std::min(image.slice() / static_cast<float>(t->width), 0.5f);
  const float vb = std::min(image.slice() / static_cast<float>(t->height), 0.5f);
  const float xs[4] = {min.x, min.x + bx, max.x - bx, max.x};
  const float ys[4] = {min.y, min.y + by, max.y - by, max.y};
  const float us[4] = {0.0f, ub, 1.0f - ub, 1.0f};
  const float vs[4] = {1.0f, 1.0f - vb, vb, 0.0f};  // v = 0 at the picture's top
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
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
  if (!(em >= 1.0f)) return;
  ++stats_.ui_items;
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
    if (a.page < 0) continue;
    // Whole pixels, so that glyphs land on the texels they were rasterised to.
    const float pen_x = std::round(r.min.x + g.x);
    const float baseline = std::round(r.max.y - g.baseline);
    const engine::Vec2 min(pen_x + static_cast<float>(a.left),
                           baseline + static_cast<float>(a.top - a.height));
    const engine::Vec2 max(min.x + static_cast<float>(a.width),
                           baseline + static_cast<float>(a.top));
    const engine::Vec2 uv_min(static_cast<float>(a.x) / page,
                              static_cast<float>(a.y + a.height) / page);
    const engine::Vec2 uv_max(static_cast<float>(a.x + a.width) / page,
                              static_cast<float>(a.y) / page);
    batch_->add(FlatQuad{min, max, uv_min, uv_max, color}, text_->page_texture(atlas, a.page),
                true);
  }
}

}  // namespace render
