// Skinning a crowd: 100 figures of 60 joints and 10,000 vertices (four joints a vertex).
//
// BM_SkinningJointMatrices: the CPU side of a frame, after an animation moved every figure's
// joints: the renderer's joint matrices (each joint's world matrix brought up to date through
// the scene, times its inverse bind matrix) against a bare loop doing the same matrix work on
// flat arrays (each local matrix from its pose, parent world times local, times inverse bind).
//
// BM_SkinningFrame: the whole frame on the headless rasteriser, which runs vertex shaders on
// the CPU: the renderer's frame (joint matrices, their one upload, the skinned draws) and the
// wait for it, against the same figures drawn rigid after a bare loop skinned them on the CPU
// (the joint matrices, four matrices blended a vertex, 10,000 vertices a figure).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "bench/support/bench_world.hpp"
#include "bench/support/paired.hpp"
#include "engine/camera/camera.hpp"
#include "engine/core/transform.hpp"
#include "engine/engine_types.hpp"
#include "engine/visual/model.hpp"
#include "render/headless/headless_context.hpp"
#include "render/mesh_deformer.hpp"
#include "render/offscreen_target.hpp"
#include "render/renderer.hpp"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int joint_count = 60;
constexpr int vertex_count = 10'000;
constexpr int figure_count = 100;
constexpr float joint_step = 0.05f;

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

// A column of 60 joints, one above the other, and a tube of 10,000 vertices around them, each
// vertex weighed to four neighbouring joints.
engine::ModelAssetPtr column() {
  auto model = std::make_shared<engine::ModelAsset>();
  engine::Skin skin;
  for (int j = 0; j < joint_count; ++j) {
    engine::ModelNode node;
    node.name = "Joint" + std::to_string(j);
    node.parent = j - 1;
    node.position = engine::Vec3(0, j == 0 ? 0.0f : joint_step, 0);
    model->nodes.push_back(node);
    skin.joints.push_back(j);
    skin.inverse_binds.push_back(
        glm::translate(glm::mat4(1.0f), engine::Vec3(0, -joint_step * static_cast<float>(j), 0)));
  }
  model->skins.push_back(skin);
  engine::MeshPrimitive p;
  constexpr int around = 20;
  constexpr int rings = vertex_count / around;
  const float height = joint_step * joint_count;
  for (int r = 0; r < rings; ++r) {
    const float y = height * static_cast<float>(r) / static_cast<float>(rings - 1);
    const int j = std::min(static_cast<int>(y / joint_step), joint_count - 1);
    for (int a = 0; a < around; ++a) {
      const float angle = 6.2831853f * static_cast<float>(a) / around;
      engine::Vertex v;
      v.position = engine::Vec3(0.1f * std::cos(angle), y, 0.1f * std::sin(angle));
      v.normal = engine::Vec3(std::cos(angle), 0, std::sin(angle));
      p.vertices.push_back(v);
      engine::SkinWeights w;
      const int near[4] = {std::max(j - 1, 0), j, std::min(j + 1, joint_count - 1),
                           std::min(j + 2, joint_count - 1)};
      const float share[4] = {0.1f, 0.5f, 0.3f, 0.1f};
      for (int k = 0; k < 4; ++k) {
        w.joints[k] = static_cast<std::uint16_t>(near[k]);
        w.weights[k] = share[k];
      }
      p.skin.push_back(w);
    }
  }
  for (int r = 0; r + 1 < rings; ++r)
    for (int a = 0; a < around; ++a) {
      const auto i = static_cast<std::uint32_t>(r * around + a);
      const auto next = static_cast<std::uint32_t>(r * around + (a + 1) % around);
      p.indices.insert(p.indices.end(), {i, next, i + around, next, next + around, i + around});
    }
  p.material.base_color = engine::Color{0.8f, 0.7f, 0.6f, 1};
  engine::Mesh mesh;
  mesh.primitives.push_back(std::move(p));
  model->meshes.push_back(std::move(mesh));
  engine::ModelNode body;
  body.name = "Body";
  body.mesh = 0;
  body.skin = 0;
  model->nodes.push_back(body);
  return model;
}

struct Crowd {
  std::vector<engine::Transform*> bends;  // one joint of each figure that the frame turns
  std::vector<const engine::MeshPart*> parts;
};

Crowd build_crowd(engine::Scene& s, bool skinned = true) {
  engine::register_engine_types();
  s.create_object("Camera").add<engine::Camera>();
  engine::ModelAssetPtr asset = column();
  if (!skinned) {
    auto rigid = std::make_shared<engine::ModelAsset>(*asset);
    rigid->nodes.back().skin = -1;
    asset = rigid;
  }
  Crowd crowd;
  for (int i = 0; i < figure_count; ++i) {
    engine::SceneObject& statue = s.create_object("Statue");
    const float x = static_cast<float>(i % 10) - 4.5f;
    const float y = static_cast<float>(i / 10) - 4.5f;
    statue.transform().set_local_position(engine::Vec3(x * 2.0f, y * 2.0f, 40.0f));
    statue.add<engine::Model>().set_asset(asset);
    crowd.bends.push_back(&statue.find("Joint0/Joint1")->transform());
    crowd.parts.push_back(statue.find("Body")->get<engine::MeshPart>());
  }
  return crowd;
}

// The bare loop's figures: flat arrays of local poses, parents and matrices.
struct FlatFigure {
  std::vector<engine::Vec3> position;
  std::vector<engine::Quat> rotation;
  std::vector<glm::mat4> local;
  std::vector<int> parent;
  std::vector<glm::mat4> world;
  std::vector<glm::mat4> skinning;
};

std::vector<FlatFigure> flat_crowd(const engine::ModelAsset& asset) {
  std::vector<FlatFigure> out(figure_count);
  for (int i = 0; i < figure_count; ++i) {
    FlatFigure& f = out[static_cast<std::size_t>(i)];
    const glm::mat4 place = glm::translate(
        glm::mat4(1.0f), engine::Vec3(static_cast<float>(i % 10), static_cast<float>(i / 10), 40));
    for (int j = 0; j < joint_count; ++j) {
      f.position.push_back(asset.nodes[static_cast<std::size_t>(j)].position +
                           (j == 0 ? engine::Vec3(place[3]) : engine::Vec3(0.0f)));
      f.rotation.push_back(engine::identity_rotation());
      f.local.emplace_back(1.0f);
      f.parent.push_back(j - 1);
    }
    f.world.resize(joint_count);
    f.skinning.resize(joint_count);
  }
  return out;
}

// Each joint's local matrix from its pose, its world matrix from its parent's, times its inverse
// bind matrix: what a frame must do once an animation has posed the joints.
void flat_matrices(std::vector<FlatFigure>& crowd, const engine::Skin& skin, float turn) {
  for (FlatFigure& f : crowd) {
    f.rotation[1] = glm::angleAxis(turn, engine::Vec3(0, 0, 1));
    for (std::size_t j = 0; j < f.local.size(); ++j) {
      f.local[j] = glm::mat4_cast(f.rotation[j]);
      f.local[j][3] = glm::vec4(f.position[j], 1.0f);
      f.world[j] = f.parent[j] < 0 ? f.local[j]
                                   : f.world[static_cast<std::size_t>(f.parent[j])] * f.local[j];
      f.skinning[j] = f.world[j] * skin.inverse_binds[j];
    }
  }
}

void BM_SkinningJointMatrices(benchmark::State& state) {
  Crowd crowd;
  BenchWorld w([&](engine::Scene& s) { crowd = build_crowd(s); });
  const engine::ModelAsset& asset = *crowd.parts.front()->asset();
  std::vector<FlatFigure> flat = flat_crowd(asset);
  std::vector<glm::mat4> matrices;
  float turn = 0.0f;
  float sink = 0.0f;
  run_paired(
      state,
      [&] {
        turn = turn > 0.5f ? 0.0f : turn + 0.01f;
        const engine::Quat q = glm::angleAxis(turn, engine::Vec3(0, 0, 1));
        for (engine::Transform* t : crowd.bends) t->set_local_rotation(q);
        matrices.clear();
        for (const engine::MeshPart* part : crowd.parts)
          render::MeshDeformer::joint_matrices(*part, matrices);
        sink += matrices.back()[3][1];
      },
      [&] {
        turn = turn > 0.5f ? 0.0f : turn + 0.01f;
        flat_matrices(flat, asset.skins[0], turn);
        for (const FlatFigure& f : flat) sink += f.skinning.back()[3][1];
      },
      figure_count);
  benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_SkinningJointMatrices)->UseManualTime();

// Four matrices blended a vertex, as the vertex shader does, on the CPU.
void skin_on_cpu(const std::vector<FlatFigure>& crowd, const engine::MeshPrimitive& p,
                 std::vector<engine::Vec3>& out) {
  out.resize(p.vertices.size());
  for (const FlatFigure& f : crowd) {
    for (std::size_t i = 0; i < p.vertices.size(); ++i) {
      const engine::SkinWeights& w = p.skin[i];
      const glm::mat4 m =
          w.weights[0] * f.skinning[w.joints[0]] + w.weights[1] * f.skinning[w.joints[1]] +
          w.weights[2] * f.skinning[w.joints[2]] + w.weights[3] * f.skinning[w.joints[3]];
      out[i] = engine::Vec3(m * glm::vec4(p.vertices[i].position, 1.0f));
    }
  }
}

void BM_SkinningFrame(benchmark::State& state) {
  if (!context()) {
    state.SkipWithError("no headless GL context");
    return;
  }
  Crowd crowd;
  BenchWorld w([&](engine::Scene& s) { crowd = build_crowd(s); });
  Crowd rigid_crowd;
  BenchWorld rigid([&](engine::Scene& s) { rigid_crowd = build_crowd(s, false); });
  constexpr int side = 64;  // small, so that rasterising stays out of the way
  w.world.set_screen_size({side, side});
  rigid.world.set_screen_size({side, side});
  render::OffscreenTarget target(side, side, 0);
  target.bind();
  render::Renderer renderer;
  const engine::ModelAsset& asset = *crowd.parts.front()->asset();
  std::vector<FlatFigure> flat = flat_crowd(asset);
  std::vector<engine::Vec3> skinned;
  float turn = 0.0f;
  // Uploads the meshes before anything is timed.
  renderer.draw(w.world, side, side);
  renderer.draw(rigid.world, side, side);
  glFinish();
  run_paired_self_timed(
      state,
      [&] {
        turn = turn > 0.5f ? 0.0f : turn + 0.01f;
        const engine::Quat q = glm::angleAxis(turn, engine::Vec3(0, 0, 1));
        for (engine::Transform* t : crowd.bends) t->set_local_rotation(q);
        const auto start = Clock::now();
        renderer.draw(w.world, side, side);
        glFinish();
        return since_ns(start);
      },
      [&] {
        // The same meshes drawn rigid, and the skinning done by a bare loop on the CPU.
        turn = turn > 0.5f ? 0.0f : turn + 0.01f;
        const engine::Quat q = glm::angleAxis(turn, engine::Vec3(0, 0, 1));
        for (engine::Transform* t : rigid_crowd.bends) t->set_local_rotation(q);
        const auto start = Clock::now();
        flat_matrices(flat, asset.skins[0], turn);
        skin_on_cpu(flat, asset.meshes[0].primitives[0], skinned);
        benchmark::DoNotOptimize(skinned.data());
        renderer.draw(rigid.world, side, side);
        glFinish();
        return since_ns(start);
      },
      figure_count);
}
BENCHMARK(BM_SkinningFrame)->UseManualTime();

}  // namespace
}  // namespace bench
