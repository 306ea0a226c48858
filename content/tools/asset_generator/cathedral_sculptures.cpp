// The cathedral's sculptures: a gargoyle crouching on its plinth, an angel on a pedestal and a
// monk ringing a bell hung in a wooden frame.
#include <algorithm>
#include <cmath>
#include <vector>

#include "content/tools/asset_generator/humanoid.hpp"
#include "content/tools/asset_generator/reach.hpp"
#include "content/tools/asset_generator/sculpture_designs.hpp"

namespace assetgen {
namespace {

// The outline mirrored to the figure's left, still counter-clockwise.
std::vector<glm::vec2> mirrored(std::vector<glm::vec2> outline) {
  for (glm::vec2& p : outline) p.x = -p.x;
  // Negating x turns the winding round, and reversing the points turns it back: (0,0), (1,0),
  // (0,1) becomes (0,1), (-1,0), (0,0), which again runs counter-clockwise.
  std::reverse(outline.begin(), outline.end());
  return outline;
}

// Carries a point round the vertical axis and leaves its height alone; 90 degrees takes (0, y, 1)
// to (1, y, 0). The crouch uses it to move its targets with the body.
glm::vec3 turned_about_y(glm::vec3 p, float degrees_y) {
  const float a = glm::radians(degrees_y);
  return {p.x * std::cos(a) + p.z * std::sin(a), p.y, -p.x * std::sin(a) + p.z * std::cos(a)};
}

}  // namespace

// Builds materials, then nodes with their meshes, then the settled pose, then the motions, since
// each step uses the indices handed out before it. The motions are stored in the returned Design
// and run after this function has ended, so they capture node indices and numbers by value; a
// reference to `f` or `d` held in them would dangle.
Design gargoyle_design() {
  Design d;
  Figure& f = d.figure;
  f.name = "Gargoyle";
  const int stone = carve(f, "Stone", 0x7d8378, 0.95f);
  const int dark = carve(f, "DarkStone", 0x5c6358, 0.95f);
  const int plinth_stone = carve(f, "Plinth", 0xb8ad98, 0.9f);
  const int eyes = glow(f, "Eyes", 0xf2b233, 3.0f);
  const int teeth = paint(f, "Teeth", 0xe8e2d0, 0.6f);

  const int root = f.add_node("Gargoyle", -1, {0, 0, 0});
  // The body spans 0 to 0.55 and the slab above it 0.55 to 0.62, where `top` lies. A change of
  // either height has to be carried into `top`, or the feet and hands miss the stone.
  f.mesh(root).box(plinth_stone, {0.7f, 0.55f, 0.7f}, {{0, 0.275f, 0}});
  f.mesh(root).box(plinth_stone, {0.8f, 0.07f, 0.8f}, {{0, 0.585f, 0}});
  f.mesh(root).box(plinth_stone, {0.8f, 0.06f, 0.8f}, {{0, 0.03f, 0}});
  const float top = 0.62f;

  const Humanoid h = add_humanoid(f, root, {0, top + 0.42f, 0.08f},
                                  {stone, stone, stone, stone, dark, dark, eyes, true});
  // Pointed ears, horns, a snout with fangs, a hinged jaw, a brow.
  Mesh& head = f.mesh(h.head);
  for (int side = 0; side < 2; ++side) {
    const float s = side_sign(side);
    head.cylinder(dark, 0.03f, 0.0f, 0.16f, {{s * 0.07f, 0.28f, 0.02f}, degrees(-25, 0, -s * 28)});
    head.cylinder(stone, 0.035f, 0.0f, 0.12f,
                  {{s * 0.1f, 0.2f, 0.0f}, degrees(0, 0, -s * 70), {1, 1, 0.4f}});
    head.cylinder(teeth, 0.012f, 0.0f, 0.045f, {{s * 0.035f, 0.125f, -0.16f}, degrees(180, 0, 0)});
  }
  head.box(stone, {0.13f, 0.09f, 0.12f}, {{0, 0.15f, -0.12f}});
  head.box(dark, {0.2f, 0.035f, 0.06f}, {{0, 0.235f, -0.1f}, degrees(-10, 0, 0)});
  // A node of its own so that it can turn. The box reaches from the hinge at its back edge forward
  // to -z, so a negative turn about x drops the front and opens the mouth.
  const int jaw = f.add_node("Jaw", h.head, {0, 0.12f, -0.04f});
  f.mesh(jaw).box(dark, {0.12f, 0.035f, 0.14f}, {{0, -0.01f, -0.07f}});

  const std::vector<glm::vec2> wing{
      {0, 0},          {0.15f, -0.1f}, {0.32f, -0.04f}, {0.44f, -0.2f}, {0.58f, -0.06f},
      {0.72f, -0.14f}, {0.82f, 0.3f},  {0.58f, 0.46f},  {0.32f, 0.36f}, {0.06f, 0.17f}};
  int wings[2];
  for (int side = 0; side < 2; ++side) {
    const float s = side_sign(side);
    // At rest the wings are folded back by 62 degrees; Stretch turns them by the same angle the
    // other way to open them. The outline starts at (0, 0), so the node's origin is both the
    // wing's root and its hinge.
    wings[side] = f.add_node(side == 0 ? "Wing_R" : "Wing_L", h.torso, {s * 0.09f, 0.34f, 0.12f},
                             degrees(0, -s * 62.0f, s * 8.0f));
    f.mesh(wings[side]).slab(dark, side == 0 ? wing : mirrored(wing), 0.03f);
  }
  // Modelled hanging down, then turned by -70 degrees about x, which swings it out behind the
  // figure to +z and a little downward.
  const int tail = f.add_node("Tail", h.hips, {0, -0.02f, 0.14f}, degrees(-70, 0, 0));
  f.mesh(tail).cylinder(stone, 0.02f, 0.05f, 0.4f, {{0, -0.4f, 0}});
  f.mesh(tail).cylinder(dark, 0.0f, 0.06f, 0.1f, {{0, -0.5f, 0}, {1, 0, 0, 0}, {1, 1, 0.3f}});

  const int hips = h.hips, torso = h.torso, head_node = h.head;
  const int ua[2] = {h.upper_arm[0], h.upper_arm[1]};
  const int fa[2] = {h.forearm[0], h.forearm[1]};
  const int th[2] = {h.thigh[0], h.thigh[1]};
  const int sh[2] = {h.shin[0], h.shin[1]};
  // Feet and hands on the plinth: it crouches, leaning over the front edge.
  const auto crouch = [=](Pose& p, float turn_y, float hands) {
    // Both pairs of limbs aim at world points on the plinth, so a motion moves the hips and torso
    // first and calls this afterwards; the knees and elbows then take up the difference. `turn_y`
    // has to equal the turn given to the hips. The legs are held at full weight, while `hands`
    // fades the arms from the plinth (1) to free (0).
    for (int side = 0; side < 2; ++side) {
      const float s = side_sign(side);
      reach_world(p, th[side], sh[side], 0.405f,
                  turned_about_y({s * 0.17f, top + 0.075f, -0.05f}, turn_y),
                  turned_about_y({s * 0.3f, 0.4f, -1.0f}, turn_y), 1.0f);
      reach_world(p, ua[side], fa[side], 0.29f,
                  turned_about_y({s * 0.12f, top + 0.05f, -0.3f}, turn_y),
                  turned_about_y({s * 1.0f, 0.0f, 0.3f}, turn_y), hands);
    }
  };
  f.settle([=](Pose& p) {
    // The torso leans 38 degrees forward and the head comes back by 34, so the face stays nearly
    // level over the edge.
    p.turn(torso, -38, 0, 0);
    p.turn(head_node, 34, 0, 0);
    crouch(p, 0.0f, 1.0f);
  });

  // Rises on its legs, spreads its wings and stretches its arms overhead, then settles.
  d.motions["Stretch"] = [=](float t, float length, Pose& p) {
    // For a length of 6 s this rises from 0.2 to 1.4, holds until 4.6 and is back at 0 by 5.8. The
    // times stay in order only when the clip is longer than 2.8 s.
    const float up = keys(t, {{0.2f, 0}, {1.4f, 1}, {length - 1.4f, 1}, {length - 0.2f, 0}});
    p.move(hips, {0, up * 0.26f, 0.02f * up});
    p.turn(torso, up * 40.0f + up * 6.0f * wave(t, 2.0f), 0, 0);
    p.turn(head_node, -up * 20.0f, 0, 0);
    // The feet stay planted while the hips rise by 0.26, which straightens the legs. The arms lose
    // their hold by exactly the share in which the turns below lift them.
    crouch(p, 0.0f, 1.0f - up);
    for (int side = 0; side < 2; ++side) {
      const float s = side_sign(side);
      p.turn(ua[side], up * 150.0f, 0, s * up * 25.0f);
      p.turn(wings[side], 0, s * up * 62.0f, s * up * 25.0f);
    }
    p.turn(jaw, -up * 20.0f * std::max(0.0f, wave(t, length, -0.25f)), 0, 0);
  };
  // Thrusts its head forward with the jaw wide open; the wings flare and shake.
  d.motions["Roar"] = [=](float t, float length, Pose& p) {
    const float roar = keys(t, {{0.4f, 0}, {1.1f, 1}, {length - 1.2f, 1}, {length - 0.3f, 0}});
    const float shake = roar * wave(t, 0.12f);
    p.move(hips, {0, roar * 0.05f, -roar * 0.04f});
    p.turn(torso, roar * 12.0f + shake * 1.5f, 0, shake * 1.5f);
    p.turn(head_node, -roar * 10.0f, 0, shake * 3.0f);
    p.turn(jaw, -roar * 40.0f, 0, 0);
    crouch(p, 0.0f, 1.0f - roar);
    for (int side = 0; side < 2; ++side) {
      const float s = side_sign(side);
      p.turn(ua[side], roar * 70.0f, 0, s * roar * 35.0f);
      p.turn(fa[side], roar * 50.0f, 0, 0);
      p.turn(wings[side], 0, s * roar * 45.0f, s * roar * (15.0f + 5.0f * wave(t, 0.2f)));
    }
  };
  // Hops round on its plinth, wings half open, to look over the square behind, and back.
  d.motions["Turn"] = [=](float t, float length, Pose& p) {
    const float turn = 360.0f * ramp(t, 0.6f, length - 0.6f);
    const float e = envelope(t, length, 0.6f, 0.6f);
    // Swings about the plinth's axis, not the hips' own origin, which lies 0.08 behind it; a plain
    // turn would leave the body to one side of the turned feet. The full 360 degrees end in the
    // starting pose, so nothing jumps.
    p.swing(hips, {0, top, 0}, 0, turn, 0);
    p.move(hips, {0, e * 0.06f * std::abs(wave(t, 1.0f)), 0});
    crouch(p, turn, 1.0f - 0.6f * e);
    for (int side = 0; side < 2; ++side) {
      const float s = side_sign(side);
      p.turn(wings[side], 0, s * e * 30.0f, s * e * 10.0f * wave(t, 0.5f));
    }
    p.turn(head_node, 0, e * 25.0f * wave(t, 3.0f), 0);
  };
  d.what = "a horned gargoyle with bat wings, crouching on a stone plinth";
  return d;
}

// Takes the same steps as the gargoyle but without a settle step: the rest pose comes from the
// nodes' own rest rotations. The gown stands in for the legs, which no motion here moves.
Design angel_design() {
  Design d;
  Figure& f = d.figure;
  f.name = "Angel";
  const int skin = paint(f, "Skin", 0xf1d3bd, 0.6f);
  const int robe = paint(f, "Robe", 0xeeeaf6, 0.85f);
  const int hair = paint(f, "Hair", 0xe0b254, 0.7f);
  const int eyes = paint(f, "Eyes", 0x3a5a8a, 0.3f);
  const int feathers = paint(f, "Feathers", 0xfaf8f2, 0.7f);
  const int coverts = paint(f, "Coverts", 0xf1e6d0, 0.7f);
  const int gold = metal(f, "Gold", 0xf4cc55, 0.35f);
  const int pedestal = carve(f, "Pedestal", 0xc8c0b0, 0.9f);

  const int root = f.add_node("Angel", -1, {0, 0, 0});
  f.mesh(root).cylinder(pedestal, 0.42f, 0.38f, 0.12f, {});
  f.mesh(root).cylinder(pedestal, 0.36f, 0.36f, 0.06f, {{0, 0.12f, 0}});
  const float base = 0.18f;

  // The hips stand 0.95 above the pedestal and the gown starts 0.95 below them, so its hem rests
  // on the stone; change both together.
  const Humanoid h = add_humanoid(f, root, {0, base + 0.95f, 0},
                                  {skin, robe, robe, robe, robe, hair, eyes, false});
  Mesh& gown = f.mesh(h.hips);
  gown.cylinder(robe, 0.34f, 0.16f, 1.02f, {{0, -0.95f, 0}, {1, 0, 0, 0}, {1, 1, 0.8f}});
  gown.torus(gold, 0.155f, 0.018f, {{0, 0.05f, 0}, {1, 0, 0, 0}, {1, 1, 0.78f}});
  for (int side = 0; side < 2; ++side) {
    f.mesh(h.forearm[side]).cylinder(robe, 0.1f, 0.05f, 0.16f, {{0, -0.22f, 0}});
    f.nodes[static_cast<std::size_t>(h.upper_arm[side])].rest.rotation =
        degrees(0, 0, side_sign(side) * 10.0f);
  }
  f.mesh(h.head).sphere(hair, 0.13f, {{0, 0.215f, 0.03f}, {1, 0, 0, 0}, {1.05f, 0.95f, 1.0f}});
  const int halo = f.add_node("Halo", h.head, {0, 0.38f, 0.05f}, degrees(-15, 0, 0));
  f.mesh(halo).torus(gold, 0.13f, 0.016f, {}, 24, 8);

  // Long primaries scalloped along the trailing edge, rounded coverts over the wing's top.
  const std::vector<glm::vec2> wing{
      {0, 0},          {0.02f, -0.06f}, {0.05f, -0.18f}, {0.1f, -0.2f},   {0.13f, -0.36f},
      {0.18f, -0.34f}, {0.23f, -0.52f}, {0.27f, -0.48f}, {0.33f, -0.66f}, {0.36f, -0.6f},
      {0.42f, -0.8f},  {0.48f, -0.5f},  {0.55f, -0.2f},  {0.6f, 0.1f},    {0.62f, 0.35f},
      {0.55f, 0.5f},   {0.4f, 0.54f},   {0.22f, 0.44f},  {0.08f, 0.22f}};
  const std::vector<glm::vec2> tips{{0.03f, 0.05f}, {0.1f, -0.05f}, {0.25f, -0.1f},
                                    {0.45f, 0.0f},  {0.55f, 0.2f},  {0.53f, 0.42f},
                                    {0.39f, 0.48f}, {0.21f, 0.39f}, {0.07f, 0.2f}};
  int wings[2];
  for (int side = 0; side < 2; ++side) {
    const float s = side_sign(side);
    wings[side] = f.add_node(side == 0 ? "Wing_R" : "Wing_L", h.torso, {s * 0.07f, 0.34f, 0.13f},
                             degrees(0, -s * 40.0f, s * 6.0f));
    f.mesh(wings[side]).slab(feathers, side == 0 ? wing : mirrored(wing), 0.035f);
    f.mesh(wings[side]).slab(coverts, side == 0 ? tips : mirrored(tips), 0.05f);
  }

  const int hips = h.hips, torso = h.torso, head = h.head;
  const int ua[2] = {h.upper_arm[0], h.upper_arm[1]};
  const int fa[2] = {h.forearm[0], h.forearm[1]};
  // `amount` scales both the opening and the beat, so 0 leaves the wings folded as at rest.
  const auto flap = [=](Pose& p, float t, float amount, float period) {
    for (int side = 0; side < 2; ++side) {
      const float s = side_sign(side);
      p.turn(wings[side], 0, s * amount * 30.0f, s * amount * 28.0f * wave(t, period));
    }
  };

  // Lifts off the pedestal on beating wings, hovers, and comes down again.
  d.motions["Rise"] = [=](float t, float length, Pose& p) {
    // The wings' envelope starts with the clip, the lift only at 0.6 s, so they are beating before
    // the figure leaves the stone. The bob of 0.03 is multiplied by `lift` too and is gone on
    // landing. The clip has to be longer than 3.6 s, or the keys cross.
    const float lift = keys(t, {{0.6f, 0}, {2.0f, 1}, {length - 1.6f, 1}, {length - 0.3f, 0}});
    const float e = envelope(t, length, 0.5f, 0.5f);
    p.move(hips, {0, lift * (0.5f + 0.03f * wave(t, 1.0f)), 0});
    flap(p, t, e, 1.0f);
    for (int side = 0; side < 2; ++side) {
      p.turn(ua[side], e * 20.0f, 0, side_sign(side) * e * 30.0f);
    }
    p.turn(head, e * 12.0f, 0, 0);
  };
  // Opens its wings wide and its arms in welcome, looking up.
  d.motions["Spread"] = [=](float t, float length, Pose& p) {
    const float open = keys(t, {{0.2f, 0}, {1.3f, 1}, {length - 1.3f, 1}, {length - 0.1f, 0}});
    for (int side = 0; side < 2; ++side) {
      const float s = side_sign(side);
      p.turn(wings[side], 0, s * open * 45.0f, s * open * 22.0f);
      p.turn(ua[side], open * 35.0f, 0, s * open * 60.0f);
      p.turn(fa[side], open * 25.0f, s * open * 30.0f, 0);
    }
    p.turn(torso, open * 6.0f, 0, 0);
    p.turn(head, open * 20.0f, 0, 0);
  };
  // Flies a small circle around the pedestal, banking, and lands where it started.
  d.motions["Circle"] = [=](float t, float length, Pose& p) {
    const float lift = keys(t, {{0.3f, 0}, {1.4f, 1}, {length - 1.4f, 1}, {length - 0.2f, 0}});
    const float around = 360.0f * ramp(t, 1.2f, length - 1.2f);
    const float a = glm::radians(around);
    const float radius = 0.55f;
    // The path starts and ends at the pedestal's axis, with its centre 0.55 behind: at 90 degrees
    // the offset is (0.55, 0.55) in x and z, at 180 degrees (0, 1.1). `lift` scales it, so it is
    // small while the figure is low.
    p.move(hips, {radius * std::sin(a) * lift, lift * 0.45f, radius * (1.0f - std::cos(a)) * lift});
    // With half the angle the sine goes from 0 to 1 and back once, so the figure banks to one side
    // throughout; the sine of the full angle would change sides midway.
    p.turn(hips, 0, around, -lift * 12.0f * std::sin(a * 0.5f));
    flap(p, t, envelope(t, length, 0.5f, 0.5f), 0.8f);
    p.turn(torso, -lift * 10.0f, 0, 0);
  };
  d.what = "an angel with a halo and feathered wings, on a round pedestal";
  return d;
}

// The bell, rope and ringer are moved separately, with no link between hand and rope: `swing_bell`
// turns the bell, and `grip` works out where the rope then is and sends the hands there. Both must
// get the same angle.
Design bell_ringer_design() {
  Design d;
  Figure& f = d.figure;
  f.name = "BellRinger";
  const int skin = paint(f, "Skin", 0xd9a27c, 0.7f);
  const int robe = paint(f, "Robe", 0x6e4a33, 0.9f);
  const int hood = paint(f, "Hood", 0x5d3d29, 0.9f);
  const int cord = paint(f, "Cord", 0xe4d6b0, 0.8f);
  const int eyes = paint(f, "Eyes", 0x22201c, 0.3f);
  const int wood = paint(f, "Wood", 0x7a5534, 0.85f);
  const int bronze = metal(f, "Bronze", 0xb9843a, 0.4f);
  const int iron = metal(f, "Iron", 0x3d3d42, 0.5f);
  const int rope_colour = paint(f, "Rope", 0xcdb27c, 0.9f);
  const int sally = paint(f, "Sally", 0xb52f3a, 0.8f);

  const int root = f.add_node("BellRinger", -1, {0, 0, 0});
  const float frame_z = 0.3f;
  const float pivot_y = 2.2f;
  Mesh& frame = f.mesh(root);
  for (int side = 0; side < 2; ++side) {
    const float x = side_sign(side) * 0.62f;
    frame.box(wood, {0.11f, 2.32f, 0.11f}, {{x, 1.16f, frame_z}});
    frame.box(wood, {0.14f, 0.06f, 0.5f}, {{x, 0.03f, frame_z}});
    frame.box(wood, {0.06f, 0.5f, 0.06f},
              {{x * 0.85f, 2.02f, frame_z}, degrees(0, 0, side_sign(side) * 40)});
  }
  frame.box(wood, {1.4f, 0.12f, 0.13f}, {{0, 2.33f, frame_z}});

  const int bell = f.add_node("Bell", root, {0, pivot_y, frame_z});
  Mesh& b = f.mesh(bell);
  b.box(wood, {0.34f, 0.1f, 0.12f}, {{0, 0.0f, 0}});
  b.box(iron, {0.04f, 0.04f, 0.4f}, {{0.12f, 0.0f, -0.2f}});
  b.sphere(bronze, 0.12f, {{0, -0.12f, 0}, {1, 0, 0, 0}, {1, 0.8f, 1}});
  b.cylinder(bronze, 0.2f, 0.12f, 0.28f, {{0, -0.42f, 0}});
  b.torus(bronze, 0.2f, 0.025f, {{0, -0.42f, 0}}, 22, 6);
  const int clapper = f.add_node("Clapper", bell, {0, -0.14f, 0});
  f.mesh(clapper).cylinder(iron, 0.012f, 0.012f, 0.22f, {{0, -0.22f, 0}});
  f.mesh(clapper).sphere(iron, 0.035f, {{0, -0.25f, 0}});
  // The rope hangs from the lever's end and is kept upright as the bell swings.
  const glm::vec3 lever_end{0.12f, 0.0f, -0.4f};
  const int rope = f.add_node("Rope", bell, lever_end);
  f.mesh(rope).cylinder(rope_colour, 0.012f, 0.012f, 1.15f, {{0, -1.15f, 0}});
  f.mesh(rope).cylinder(sally, 0.024f, 0.024f, 0.22f, {{0, -0.92f, 0}});

  const Humanoid h =
      add_humanoid(f, root, {0, 0.91f, 0.02f}, {skin, robe, robe, robe, robe, hood, eyes, false});
  Mesh& gown = f.mesh(h.hips);
  gown.cylinder(robe, 0.3f, 0.17f, 0.98f, {{0, -0.91f, 0}, {1, 0, 0, 0}, {1, 1, 0.85f}});
  gown.torus(cord, 0.165f, 0.015f, {{0, 0.06f, 0}, {1, 0, 0, 0}, {1, 1, 0.8f}});
  gown.cylinder(cord, 0.012f, 0.012f, 0.4f, {{0.1f, -0.34f, -0.11f}});
  f.mesh(h.head).sphere(hood, 0.145f, {{0, 0.205f, 0.055f}, {1, 0, 0, 0}, {1.0f, 1.06f, 0.85f}});
  f.mesh(h.head).cylinder(hood, 0.2f, 0.12f, 0.12f, {{0, 0.0f, 0.02f}, {1, 0, 0, 0}, {1, 1, 0.9f}});
  for (int side = 0; side < 2; ++side) {
    f.mesh(h.forearm[side]).cylinder(robe, 0.085f, 0.05f, 0.14f, {{0, -0.2f, 0}});
  }

  const int hips = h.hips, torso = h.torso, head = h.head;
  const int ua[2] = {h.upper_arm[0], h.upper_arm[1]};
  const int fa[2] = {h.forearm[0], h.forearm[1]};
  // Bell at `angle` degrees (positive: the lever up), rope upright, clapper lagging.
  const auto swing_bell = [=](Pose& p, float angle, float lag) {
    p.turn(bell, angle, 0, 0);
    // The rope inherits the bell's turn, and the equal opposite turn cancels it, both being about
    // x.
    p.turn(rope, -angle, 0, 0);
    p.turn(clapper, -lag, 0, 0);
  };
  // Both hands on the rope's sally; `hold` blends to hands folded at the waist.
  const auto grip = [=](Pose& p, float angle, float hold) {
    // The lever's end turned about x by hand, matching `swing_bell`. At 0 degrees it is (0.12,
    // 2.2, -0.1); at 30 degrees it has risen by 0.4 * 0.5 = 0.2 to 2.4 and moved to z = 0.3 -
    // 0.346 = -0.046.
    const glm::vec3 world_lever =
        glm::vec3(0, pivot_y, frame_z) + glm::vec3(lever_end.x,
                                                   -lever_end.z * std::sin(glm::radians(angle)),
                                                   lever_end.z * std::cos(glm::radians(angle)));
    for (int side = 0; side < 2; ++side) {
      const float s = side_sign(side);
      const glm::vec3 on_rope = world_lever + glm::vec3(-s * 0.01f, side == 0 ? -0.88f : -1.02f, 0);
      reach_world(p, ua[side], fa[side], 0.29f, on_rope, {s * 1.0f, -0.6f, 0.4f}, 1.0f);
    }
    // Runs after the rope reach, which is at full weight, so `hold` is the share taken from the
    // rope: 0 leaves the hands there, 1 brings them to the waist.
    for (int side = 0; side < 2; ++side) {
      reach(p, ua[side], fa[side], 0.29f, {side_sign(side) * 0.02f, 0.12f, -0.2f},
            {side_sign(side) * 1.0f, -0.4f, 0.2f}, hold);
    }
  };
  f.settle([=](Pose& p) { grip(p, 0.0f, 0.0f); });

  const auto ringing = [=](float t, float length, Pose& p, float degrees_, float period) {
    const float e = envelope(t, length, 0.8f, 0.9f);
    const float angle = e * degrees_ * wave(t, period, -0.25f);
    const float lag = e * degrees_ * 0.5f * wave(t, period, -0.1f);
    swing_bell(p, angle, lag);
    // Above 0 only while the lever is below level, as the rope is drawn down: at -19 of 38 degrees
    // it is 0.5, and the hips sink by 0.0125.
    const float pull = std::max(0.0f, -angle / degrees_);
    p.move(hips, {0, -0.025f * pull, 0});
    p.turn(torso, -8.0f * pull, 0, 0);
    p.turn(head, 10.0f * e - 6.0f * pull, 0, 0);
    grip(p, angle, 0.0f);
  };
  // Two long pulls: the bell swings up and back twice.
  d.motions["Pull"] = [=](float t, float length, Pose& p) { ringing(t, length, p, 38.0f, 2.2f); };
  // Full peals: the bell swings high, fast, the ringer bobbing with each pull.
  d.motions["Ring"] = [=](float t, float length, Pose& p) { ringing(t, length, p, 62.0f, 1.55f); };
  // Lets go of the rope, folds the hands and bows deeply, then takes the rope again.
  d.motions["Bow"] = [=](float t, float length, Pose& p) {
    // The two curves nest: the hands are folded at 0.9 s, just as the bow begins, and let go at
    // length - 0.9, just as it ends. The bow needs a clip longer than 3.8 s to keep its keys in
    // order.
    const float hands = keys(t, {{0.2f, 0}, {0.9f, 1}, {length - 0.9f, 1}, {length - 0.2f, 0}});
    const float bow = keys(t, {{0.9f, 0}, {1.9f, 1}, {length - 1.9f, 1}, {length - 0.9f, 0}});
    p.turn(torso, -bow * 48.0f, 0, 0);
    p.turn(head, -bow * 20.0f, 0, 0);
    p.move(hips, {0, -bow * 0.03f, bow * 0.06f});
    grip(p, 0.0f, hands);
  };
  d.what = "a hooded monk pulling the rope of a bronze bell hung in a wooden frame";
  return d;
}

}  // namespace assetgen
