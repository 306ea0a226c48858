// The renderer's CPU cost per drawn object: a frame of N models drawn by the renderer (a walk
// of the scene, world matrices, the light's depth pass, uniforms, draws) against a bare loop
// that issues the same GL calls for the same meshes in the same order from a list made beforehand.
// Only the time the calls take to issue counts: each repetition waits for the rasteriser
// afterwards, outside the figures. And a shot (draw, wait, read back at 1080x1920) against the bare
// loop with the same wait and read-back.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "bench/support/bench_world.hpp"
#include "bench/support/paired.hpp"
#include "engine/camera/camera.hpp"
#include "engine/engine_types.hpp"
#include "engine/visual/model.hpp"
#include "render/frame_list.hpp"
#include "render/gpu_assets.hpp"
#include "render/headless/headless_context.hpp"
#include "render/offscreen_target.hpp"
#include "render/renderer.hpp"
#include "render/shader_program.hpp"
#include "render/shaders.hpp"
#include "render/shadow_map.hpp"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

double since_ns(Clock::time_point start) {
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

render::HeadlessContext* context() {
  static std::unique_ptr<render::HeadlessContext> made = [] {
    auto context = render::HeadlessContext::create();
    return context ? std::move(context).value() : nullptr;
  }();
  return made.get();
}

// A small box on one node, the same asset for every sculpture, as a scene of many copies of
// one prop has.
engine::ModelAssetPtr box() {
  auto model = std::make_shared<engine::ModelAsset>();
  engine::Mesh mesh;
  engine::MeshPrimitive p;
  for (int i = 0; i < 8; ++i)
    p.vertices.push_back(engine::Vertex{
        engine::Vec3(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f),
        engine::Vec3(0, 0, -1),
        {}});
  p.indices = {0, 1, 3, 0, 3, 2, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
               2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 3, 7, 1, 7, 5};
  mesh.primitives.push_back(p);
  model->meshes.push_back(mesh);
  model->nodes.push_back(engine::ModelNode{"Box", -1, engine::Vec3(0), engine::identity_rotation(),
                                           engine::Vec3(1), 0});
  return model;
}

// N sculptures in a grid in front of a camera, each a model of one box.
void build_boxes(engine::Scene& s, std::size_t n) {
  engine::register_engine_types();
  s.create_object("Camera").add<engine::Camera>();
  const engine::ModelAssetPtr asset = box();
  const auto side = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(n))));
  for (std::size_t i = 0; i < n; ++i) {
    engine::SceneObject& statue = s.create_object("Statue");
    const float x = static_cast<float>(i % side) / static_cast<float>(side) - 0.5f;
    const float y = static_cast<float>(i / side) / static_cast<float>(side) - 0.5f;
    statue.transform().set_local_position(engine::Vec3(x * 30.0f, y * 30.0f, 30.0f));
    statue.transform().set_local_scale(engine::Vec3(0.1f));
    statue.add<engine::Model>().set_asset(asset);
  }
}

// The mesh passes of a frame with nothing but their GL calls: a list of (matrix, mesh,
// material) made once from the same scene; the light's depth pass over the same box, then the
// same program, frame uniforms, material uniforms and binds (once per material, as the
// renderer sets them) and draws.
class BareLoop {
 public:
  BareLoop(const engine::World& world, render::GpuAssets& gpu) : gpu_(gpu) {
    (void)program_.build(render::shaders::mesh_vertex, render::shaders::mesh_fragment);
    (void)shadow_.build();
    for (const char* name : {"u_view_projection",
                             "u_model",
                             "u_light_view_projection",
                             "u_base_color",
                             "u_metal_rough",
                             "u_emissive",
                             "u_normal_scale",
                             "u_occlusion_strength",
                             "u_alpha_mode",
                             "u_alpha_cutoff",
                             "u_normal_mapped",
                             "u_uv_transform",
                             "u_uv_set",
                             "u_to_light",
                             "u_light_color",
                             "u_camera",
                             "u_sh",
                             "u_env_lod",
                             "u_env_tint",
                             "u_shadows",
                             "u_shadow_texel"})
      uniforms_.push_back(program_.uniform(name));
    glGenSamplers(1, &sampler_);
    render::FrameList frame;
    render::collect_frame(*world.scene(), frame);
    const engine::Transform& t = frame.camera->transform();
    const engine::Vec2 screen = world.screen_size();
    view_projection_ =
        glm::perspectiveLH_NO(glm::radians(60.0f), screen.x / screen.y, 0.05f, 2000.0f) *
        glm::inverse(glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation()));
    bool any = false;
    for (const render::MeshDraw& d : frame.meshes) {
      for (const engine::MeshPrimitive& p : d.part->mesh()->primitives) {
        const render::GpuAssets::Mesh* mesh = &gpu.mesh(d.part->asset(), p);
        items_.push_back(Item{d.world, mesh, &p.material, p.material.base_color * d.tint});
        for (int k = 0; k < 8; ++k) {
          const engine::Vec3 corner(k & 1 ? mesh->high.x : mesh->low.x,
                                    k & 2 ? mesh->high.y : mesh->low.y,
                                    k & 4 ? mesh->high.z : mesh->low.z);
          const engine::Vec3 w(d.world * glm::vec4(corner, 1.0f));
          low_ = any ? glm::min(low_, w) : w;
          high_ = any ? glm::max(high_, w) : w;
          any = true;
        }
      }
    }
  }
  ~BareLoop() { glDeleteSamplers(1, &sampler_); }

  void frame(int width, int height) {
    glViewport(0, 0, width, height);
    glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    shadow_.begin(to_light_, low_, high_, low_.y);
    shadow_.use(false);
    for (const Item& i : items_) {
      glUniformMatrix4fv(shadow_.model_uniform(), 1, GL_FALSE, glm::value_ptr(i.world));
      glBindVertexArray(i.mesh->vertex_array);
      shadow_.draw(i.mesh->index_count);
    }
    shadow_.end();
    glEnable(GL_DEPTH_TEST);
    glUseProgram(program_.id());
    const auto u = [this](int k) { return uniforms_[static_cast<std::size_t>(k)]; };
    glUniformMatrix4fv(u(0), 1, GL_FALSE, glm::value_ptr(view_projection_));
    glUniformMatrix4fv(u(2), 1, GL_FALSE, glm::value_ptr(shadow_.view_projection()));
    glUniform3f(u(13), to_light_.x, to_light_.y, to_light_.z);
    glUniform3f(u(14), 1, 1, 1);
    glUniform3f(u(15), 0, 0, 0);
    const std::array<engine::Vec3, 9> sh{};
    glUniform3fv(u(16), 9, glm::value_ptr(sh[0]));
    glUniform1f(u(17), 4);
    glUniform3f(u(18), 1, 1, 1);
    glUniform1i(u(19), 1);
    glUniform2f(u(20), 1.0f / 1024, 1.0f / 1024);
    for (GLuint unit = 0; unit < 8; ++unit) glBindSampler(unit, sampler_);
    glActiveTexture(GL_TEXTURE7);
    glBindTexture(GL_TEXTURE_2D, shadow_.texture());
    const engine::Material* bound = nullptr;
    GLuint bound_array = 0;
    glEnable(GL_CULL_FACE);
    for (const Item& i : items_) {
      glUniformMatrix4fv(u(1), 1, GL_FALSE, glm::value_ptr(i.world));
      if (i.material != bound) {
        const engine::Material& m = *i.material;
        glUniform4f(u(3), i.color.r, i.color.g, i.color.b, i.color.a);
        glUniform2f(u(4), m.metallic, m.roughness);
        glUniform3f(u(5), m.emissive.x, m.emissive.y, m.emissive.z);
        glUniform1f(u(6), m.normal_scale);
        glUniform1f(u(7), 0.0f);
        glUniform1i(u(8), 0);
        glUniform1f(u(9), m.alpha_cutoff);
        glUniform1i(u(10), 0);
        const glm::mat3 transforms[5] = {glm::mat3(1.0f), glm::mat3(1.0f), glm::mat3(1.0f),
                                         glm::mat3(1.0f), glm::mat3(1.0f)};
        const GLint sets[5] = {0, 0, 0, 0, 0};
        for (GLenum k = 0; k < 5; ++k) {
          glActiveTexture(GL_TEXTURE0 + k);
          glBindTexture(GL_TEXTURE_2D, gpu_.white());
        }
        glUniformMatrix3fv(u(11), 5, GL_FALSE, glm::value_ptr(transforms[0]));
        glUniform1iv(u(12), 5, sets);
        bound = i.material;
      }
      if (i.mesh->vertex_array != bound_array) {
        glBindVertexArray(i.mesh->vertex_array);
        bound_array = i.mesh->vertex_array;
      }
      glDrawElements(GL_TRIANGLES, i.mesh->index_count, GL_UNSIGNED_INT, nullptr);
    }
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
  }

 private:
  struct Item {
    glm::mat4 world;
    const render::GpuAssets::Mesh* mesh;
    const engine::Material* material;
    engine::Color color;
  };
  render::GpuAssets& gpu_;
  render::ShaderProgram program_;
  render::ShadowMap shadow_;
  std::vector<GLint> uniforms_;
  GLuint sampler_ = 0;
  glm::mat4 view_projection_{1.0f};
  engine::Vec3 to_light_ = glm::normalize(engine::Vec3(-0.35f, 0.8f, -0.5f));
  engine::Vec3 low_{0.0f};
  engine::Vec3 high_{0.0f};
  std::vector<Item> items_;
};

// Issue time per object: the frame's calls timed, the rasteriser's work waited for after.
void BM_RenderFrame(benchmark::State& state) {
  if (!context()) {
    state.SkipWithError("no headless GL context");
    return;
  }
  const auto n = static_cast<std::size_t>(state.range(0));
  BenchWorld w([n](engine::Scene& s) { build_boxes(s, n); });
  constexpr int side = 64;  // small, so that rasterising stays out of the way
  w.world.set_screen_size({side, side});
  render::OffscreenTarget target(side, side, 0);
  target.bind();
  render::Renderer renderer;
  render::GpuAssets gpu;
  BareLoop bare(w.world, gpu);
  renderer.draw(w.world, side, side);  // uploads what it draws, before anything is timed
  run_paired_self_timed(
      state,
      [&] {
        const auto start = Clock::now();
        renderer.draw(w.world, side, side);
        const double ns = since_ns(start);
        glFinish();
        return ns;
      },
      [&] {
        const auto start = Clock::now();
        bare.frame(side, side);
        const double ns = since_ns(start);
        glFinish();
        return ns;
      },
      static_cast<double>(n));
}
BENCHMARK(BM_RenderFrame)->Arg(1'000)->Arg(10'000)->UseManualTime();

// A whole shot at the phone's size: draw, wait for the rasteriser, resolve and read back.
void BM_Shot(benchmark::State& state) {
  if (!context()) {
    state.SkipWithError("no headless GL context");
    return;
  }
  const auto n = static_cast<std::size_t>(state.range(0));
  BenchWorld w([n](engine::Scene& s) { build_boxes(s, n); });
  constexpr int width = 1080;
  constexpr int height = 1920;
  w.world.set_screen_size({width, height});
  render::OffscreenTarget target(width, height);
  render::Renderer renderer;
  render::GpuAssets gpu;
  BareLoop bare(w.world, gpu);
  target.bind();
  renderer.draw(w.world, width, height);
  run_paired_self_timed(
      state,
      [&] {
        const auto start = Clock::now();
        target.bind();
        renderer.draw(w.world, width, height);
        const render::Picture picture = target.read();
        benchmark::DoNotOptimize(picture.rgba.data());
        return since_ns(start);
      },
      [&] {
        const auto start = Clock::now();
        target.bind();
        bare.frame(width, height);
        const render::Picture picture = target.read();
        benchmark::DoNotOptimize(picture.rgba.data());
        return since_ns(start);
      });
}
BENCHMARK(BM_Shot)->Arg(100)->Arg(1'000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
