/*
 * Draws a figure into a grid of square cells, a row per clip, front views in the left half and
 * side views in the right. For each cell a pose is taken at one moment, its nodes are brought into
 * world space, and their triangles are projected, shaded and filled pixel by pixel. All cells
 * share one canvas and one depth buffer, each keeping its triangles within its own square.
 */
#include "content/tools/asset_generator/preview.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>
#include <limits>

#include "content/tools/asset_generator/canvas.hpp"

namespace assetgen {
namespace {

constexpr int cell = 260;              // pixels per view
constexpr float metres_across = 2.7f;  // what a cell shows, centred above the origin
constexpr int frames = 5;

// `left` and `top` are the cell's corner in sheet pixels; the canvas and depth buffer belong to
// preview_sheet and span the whole sheet.
struct Frame {
  Canvas& canvas;
  std::vector<float>& depth;
  int left, top;
};

glm::mat4 world_of(const std::vector<Node>& nodes, const std::vector<Trs>& pose, std::size_t n) {
  const Trs& t = pose[n];
  glm::mat4 local = glm::translate(glm::mat4(1.0f), t.translation) * glm::mat4_cast(t.rotation) *
                    glm::scale(glm::mat4(1.0f), t.scale);
  const int parent = nodes[n].parent;
  // Climbs to the root, whose parent is negative, so the parent links must not form a loop.
  return parent < 0 ? local : world_of(nodes, pose, static_cast<std::size_t>(parent)) * local;
}

// Screen position (pixels in the cell) and depth (smaller is nearer) of a world point.
glm::vec3 project(glm::vec3 p, bool side) {
  // About 96 pixels per metre. The origin lands at (130, 234) in the cell, and a point 1 m above
  // it near y = 138.
  const float s = static_cast<float>(cell) / metres_across;
  const float across = side ? -p.z : -p.x;  // from the front the viewer stands at -z
  const float depth = side ? -p.x : p.z;
  return {static_cast<float>(cell) * 0.5f + across * s, static_cast<float>(cell) * 0.9f - p.y * s,
          depth};
}

void triangle(Frame& f, glm::vec3 a, glm::vec3 b, glm::vec3 c, Color color) {
  const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  // A triangle seen edge-on covers nothing and would bring a division by zero below.
  if (std::abs(area) < 1e-9f) return;
  // Bounds are cut to the cell, so a limb reaching too far is cropped instead of drawn over the
  // neighbouring view.
  const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
  const int x1 = std::min(cell - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
  const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
  const int y1 = std::min(cell - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const float px = static_cast<float>(x) + 0.5f;
      const float py = static_cast<float>(y) + 0.5f;
      // Dividing by the signed area makes the weights positive inside for either winding, so back
      // faces are filled too and the depth test decides what shows.
      const float w0 = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
      const float w1 = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
      const float w2 = 1.0f - w0 - w1;
      if (w0 < 0 || w1 < 0 || w2 < 0) continue;
      const float z = w0 * a.z + w1 * b.z + w2 * c.z;
      const int gx = f.left + x;
      const int gy = f.top + y;
      float& d = f.depth[static_cast<std::size_t>(gy * f.canvas.width() + gx)];
      if (z >= d) continue;
      d = z;
      f.canvas.put(gx, gy, color);
    }
  }
}

void draw_pose(Frame& f, const Figure& figure, const std::vector<Trs>& pose, bool side) {
  const glm::vec3 light = glm::normalize(glm::vec3(0.4f, 0.8f, -0.6f));
  for (std::size_t n = 0; n < figure.nodes.size(); ++n) {
    const glm::mat4 world = world_of(figure.nodes, pose, n);
    // The inverse transpose keeps normals perpendicular under uneven scale.
    const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(world)));
    for (const Primitive& p : figure.nodes[n].mesh.primitives()) {
      const glm::vec4 base = figure.materials[static_cast<std::size_t>(p.material)].color;
      for (std::size_t i = 0; i + 2 < p.indices.size(); i += 3) {
        glm::vec3 s[3];
        glm::vec3 normal{0.0f};
        for (int k = 0; k < 3; ++k) {
          const Vertex& v = p.vertices[p.indices[i + static_cast<std::size_t>(k)]];
          s[k] = project(glm::vec3(world * glm::vec4(v.position, 1.0f)), side);
          normal += normals * v.normal;
        }
        // Faces turned away from the light keep 0.35 of their colour, so they stay readable.
        const float lit = 0.35f + 0.65f * std::max(0.0f, glm::dot(glm::normalize(normal), light));
        // Base colours are linear; the sheet shows them roughly as sRGB.
        const auto shade = [&](float c) { return std::pow(c * lit, 1.0f / 2.2f); };
        triangle(f, s[0], s[1], s[2], {shade(base.r), shade(base.g), shade(base.b), 1.0f});
      }
    }
  }
}

}  // namespace

std::vector<std::uint8_t> preview_sheet(const Figure& figure) {
  // A figure without clips still gets one row, timed over a length of 1.
  const int rows = static_cast<int>(std::max<std::size_t>(1, figure.clips.size()));
  Canvas canvas(cell * frames * 2, cell * rows, rgb(0xe8eef2));
  // Needs no clearing between poses, since each cell receives just one.
  std::vector<float> depth(static_cast<std::size_t>(canvas.width() * canvas.height()),
                           std::numeric_limits<float>::infinity());
  for (int r = 0; r < rows; ++r) {
    const auto clip = static_cast<std::size_t>(r);
    const float length = clip < figure.clips.size() ? figure.clips[clip].length : 1.0f;
    for (int i = 0; i < frames; ++i) {
      // The outer frames fall on the clip's ends: a length of 2 gives 0, 0.5, 1, 1.5 and 2.
      const float t = length * static_cast<float>(i) / static_cast<float>(frames - 1);
      const std::vector<Trs> pose = figure.pose(clip, t).nodes();
      for (int view = 0; view < 2; ++view) {
        const int left = (view * frames + i) * cell;
        // The ground strip starts at 0.9 of the cell, where project puts height 0, so the two must
        // change together. It is drawn first to lie behind the figure.
        canvas.draw(rect({static_cast<float>(left), static_cast<float>(r * cell) + cell * 0.9f},
                         {static_cast<float>(left + cell), static_cast<float>((r + 1) * cell)}),
                    rgb(0xc9d3da));
        Frame f{canvas, depth, left, r * cell};
        draw_pose(f, figure, pose, view == 1);
      }
    }
  }
  return canvas.png(false);
}

}  // namespace assetgen
