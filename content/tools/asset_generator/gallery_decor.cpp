// The gallery's decor: still pieces under the sculptures, in metres of the gallery scene (whose
// sculptures are five times life size). Each piece's origin is the floor the sculptures stand
// on: the stage's and the plinth's tops lie at y = 0.
#include "content/tools/asset_generator/sculpture_designs.hpp"

namespace assetgen {

Design stage_design() {
  Design d;
  Figure& f = d.figure;
  const int boards = paint(f, "Boards", 0x8a5a36, 0.7f);
  const int rim = paint(f, "Rim", 0x3b2a20, 0.6f);
  const int brass = metal(f, "Brass", 0xd6b25e, 0.35f);
  const int root = f.add_node("Stage", -1, {0, 0, 0});
  Mesh& m = f.mesh(root);
  m.cylinder(rim, 4.6f, 4.5f, 0.5f, {{0, -0.55f, 0}}, 48);
  m.cylinder(boards, 4.4f, 4.4f, 0.05f, {{0, -0.05f, 0}}, 48);
  m.torus(brass, 4.5f, 0.05f, {{0, -0.05f, 0}}, 48);
  d.what = "a round wooden stage with a brass rim, its floor at the origin";
  return d;
}

Design bench_design() {
  Design d;
  Figure& f = d.figure;
  const int stone = carve(f, "Stone", 0xb9b2a6, 0.9f);
  const int root = f.add_node("Bench", -1, {0, 0, 0});
  // The thinker brings his own seat: the piece is the low plinth his seat stands on.
  Mesh& m = f.mesh(root);
  m.box(stone, {7.0f, 0.4f, 5.0f}, {{0, -0.2f, 0}});
  m.box(stone, {7.4f, 0.1f, 5.4f}, {{0, -0.35f, 0}});
  d.what = "a low stone plinth under the thinker's seat, its top at the origin";
  return d;
}

Design vase_design() {
  Design d;
  Figure& f = d.figure;
  const int marble = carve(f, "Marble", 0xece8e1, 0.35f);
  const int glaze = paint(f, "Glaze", 0x2f6f9f, 0.3f);
  const int root = f.add_node("Vase", -1, {0, 0, 0});
  Mesh& m = f.mesh(root);
  m.cylinder(marble, 0.6f, 0.5f, 1.2f, {}, 24);
  m.cylinder(marble, 0.6f, 0.6f, 0.1f, {{0, 1.2f, 0}}, 24);
  m.cylinder(glaze, 0.25f, 0.45f, 0.5f, {{0, 1.3f, 0}}, 24);
  m.sphere(glaze, 0.5f, {{0, 2.0f, 0}, {1, 0, 0, 0}, {1.0f, 0.8f, 1.0f}}, 24, 12);
  m.cylinder(glaze, 0.22f, 0.3f, 0.55f, {{0, 2.3f, 0}}, 24);
  d.what = "a blue vase on a marble pedestal, standing on the origin";
  return d;
}

}  // namespace assetgen
