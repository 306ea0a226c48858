// The gallery's sculptures, each with one performance that starts and ends in its rest pose:
// a ballerina, a seated thinker in bronze, a horse, and the music box of the decor.
#include <algorithm>
#include <cmath>

#include "content/tools/asset_generator/canvas.hpp"
#include "content/tools/asset_generator/humanoid.hpp"
#include "content/tools/asset_generator/reach.hpp"
#include "content/tools/asset_generator/sculpture_designs.hpp"

namespace assetgen {
namespace {

// Marquetry for the music box: a light diamond lattice with dots on walnut.
std::vector<std::uint8_t> marquetry_png() {
  Canvas c(64, 64, rgb(0x6b3f22));
  const Color light = rgb(0xe0b77a);
  // Strokes start beyond the tile so that the lattice reaches its edges: with `i` = -1, `o` is -32
  // and the first stroke runs from (-32, 0) to (32, 64), crossing the left edge at y = 32.
  // Parallel strokes lie 32 pixels apart along x, which leaves diamonds 32 wide and 32 high.
  for (int i = -1; i <= 2; ++i) {
    const float o = static_cast<float>(i) * 32.0f;
    c.draw(segment({o, 0}, {o + 64, 64}, 3.0f), light);
    c.draw(segment({o + 64, 0}, {o, 64}, 3.0f), light);
  }
  // The dots sit at the centres of the diamonds. A centre on an edge is listed on the opposite
  // edge too, such as (0, 16) and (64, 16), so that the pattern matches when the tile repeats.
  for (vec2 p : {vec2(32, 16), vec2(16, 32), vec2(48, 32), vec2(32, 48), vec2(0, 16), vec2(64, 16),
                 vec2(0, 48), vec2(64, 48), vec2(16, 0), vec2(48, 0), vec2(16, 64), vec2(48, 64)}) {
    c.draw(circle(p, 4.0f), rgb(0xc98a3c));
  }
  // Drawn last, so that the border covers the stroke ends and edge dots it overlaps.
  c.draw(outline(rect({0, 0}, {64, 64}), 6.0f), rgb(0x3e2412));
  return c.png(false);
}

}  // namespace

// Builds the body, bakes the resting arms into it, then stores the performance. The order counts:
// the humanoid supplies the node indices, and the motion's turns come on top of the settled pose,
// so curves that stand at 0 leave the dancer at rest.
Design dancer_design() {
  Design d;
  Figure& f = d.figure;
  f.name = "Dancer";
  f.skinned = true;  // one body that bends at its joints
  const int skin = paint(f, "Skin", 0xf0c9ad, 0.6f);
  const int bodice = paint(f, "Bodice", 0xe0708c, 0.6f);
  const int tutu = paint(f, "Tutu", 0xf7c2d0, 0.8f);
  const int tights = paint(f, "Tights", 0xf4d8cf, 0.7f);
  const int shoes = paint(f, "PointeShoes", 0xf2a5b5, 0.4f);
  const int hair = paint(f, "Hair", 0x3b2417, 0.6f);
  const int eyes = paint(f, "Eyes", 0x2a1d16, 0.3f);

  const int root = f.add_node("Dancer", -1, {0, 0, 0});
  const Humanoid h =
      add_humanoid(f, root, {0, 0.91f, 0}, {skin, bodice, skin, tights, shoes, hair, eyes, true});
  f.mesh(h.hips).cylinder(tutu, 0.42f, 0.16f, 0.09f, {{0, -0.05f, 0}});
  f.mesh(h.hips).cylinder(tutu, 0.36f, 0.15f, 0.07f, {{0, -0.09f, 0}});
  f.mesh(h.head).sphere(hair, 0.06f, {{0, 0.27f, 0.06f}});
  for (int side = 0; side < 2; ++side) {
    // Upper arms bare: skin over the bodice's sleeves.
    f.mesh(h.upper_arm[side]).cylinder(skin, 0.043f, 0.05f, 0.2f, {{0, -0.28f, 0}});
  }

  // Plain copies of the node indices for the lambdas to capture by value. The motion is returned
  // inside the design and runs after this function's locals are gone, so it must not refer to
  // them.
  const int hips = h.hips, torso = h.torso, head = h.head;
  const int ua[2] = {h.upper_arm[0], h.upper_arm[1]};
  const int fa[2] = {h.forearm[0], h.forearm[1]};
  const int th[2] = {h.thigh[0], h.thigh[1]};
  const int sh[2] = {h.shin[0], h.shin[1]};
  // Bras bas at rest; arms to fifth position overhead; two pirouettes on the left foot with the
  // right in retiré; a révérence at the end.
  f.settle([=](Pose& p) {
    for (int side = 0; side < 2; ++side) {
      p.turn(ua[side], 10, 0, side_sign(side) * 18.0f);
      p.turn(fa[side], 20, 0, -side_sign(side) * 22.0f);
    }
  });
  d.motions["Performance"] = [=](float t, float length, Pose& p) {
    const float arms = keys(t, {{0.3f, 0}, {1.4f, 1}, {length - 2.0f, 1}, {length - 1.0f, 0}});
    // Times counted back from `length` keep the ending the same in a longer clip. These keys stay
    // in rising order only if the clip is longer than 4 seconds, since 1.8 must come before length
    // - 2.2.
    const float retire = keys(t, {{1.2f, 0}, {1.8f, 1}, {length - 2.2f, 1}, {length - 1.7f, 0}});
    // The spin starts when the leg is fully raised and stops when it begins to come down: from 1.8
    // to 5.8 seconds in a clip of 8. 720 degrees is two whole turns, so she faces her resting way
    // again before the bow.
    const float spin = 720.0f * ramp(t, 1.8f, length - 2.2f);
    const float bow = keys(t, {{length - 1.6f, 0}, {length - 0.9f, 1}, {length - 0.3f, 0}});
    for (int side = 0; side < 2; ++side) {
      const float s = side_sign(side);
      p.turn(ua[side], arms * 20.0f, 0, s * arms * 150.0f);
      p.turn(fa[side], 0, 0, s * arms * 30.0f);
      // The bow has its own turn because it begins at length - 1.6, while the arms are still
      // coming down until length - 1.
      p.turn(ua[side], 0, 0, s * bow * 30.0f);
    }
    // The drop of 0.08 in the bow goes with the bend of leg 1 below. Changing one without the
    // other shifts the height of the supporting foot.
    p.move(hips, {0, retire * 0.07f - bow * 0.08f, 0});
    p.turn(th[0], retire * 70.0f, 0, retire * 55.0f);
    p.turn(sh[0], -retire * 120.0f, 0, 0);
    p.turn(th[1], bow * 25.0f, 0, 0);
    p.turn(sh[1], -bow * 40.0f, 0, 0);
    p.turn(torso, -bow * 18.0f, 0, 0);
    p.turn(head, arms * 10.0f - bow * 15.0f, 0, 0);
    // Node 0 is the root, the first node added, so this carries the whole figure round.
    p.turn(0, 0, spin, 0);
  };
  d.what = "a ballerina in a tutu";
  return d;
}

Design thinker_design() {
  Design d;
  Figure& f = d.figure;
  f.name = "Thinker";
  const int bronze = metal(f, "Bronze", 0x8c6a42, 0.45f);
  const int patina = paint(f, "Patina", 0x5a8471, 0.6f, 0.3f);
  const int rock = carve(f, "Rock", 0x8d8a82, 0.95f);

  const int root = f.add_node("Thinker", -1, {0, 0, 0});
  // A low plinth under the feet, the rock he sits on.
  f.mesh(root).box(patina, {0.95f, 0.12f, 1.0f}, {{0, 0.06f, -0.1f}});
  f.mesh(root).box(rock, {0.7f, 0.56f, 0.6f}, {{0, 0.4f, 0.08f}});
  f.mesh(root).box(rock, {0.5f, 0.08f, 0.5f}, {{0.05f, 0.7f, 0.12f}, degrees(0, 8, 0)});
  // The upper slab is centred at 0.7 and 0.08 thick, so its top is at 0.74. A seat at 0.72 sinks
  // him 0.02 into it and leaves no gap.
  const float seat = 0.72f;

  const Humanoid h = add_humanoid(f, root, {0, seat + 0.08f, 0.12f},
                                  {bronze, bronze, bronze, bronze, bronze, bronze, patina, true});
  const int torso = h.torso, head = h.head;
  const int ua[2] = {h.upper_arm[0], h.upper_arm[1]};
  const int fa[2] = {h.forearm[0], h.forearm[1]};
  const int th[2] = {h.thigh[0], h.thigh[1]};
  const int sh[2] = {h.shin[0], h.shin[1]};
  // Seated, bent forward, chin on the right hand, the left forearm across the left knee. Limbs
  // are placed by reaching, so they follow whatever the torso and head do.
  const auto limbs = [=](Pose& p, float lift) {
    // The foot targets are fixed, 0.075 above the plinth's top at 0.12, so the feet hold their
    // place while the body moves. The legs come before the arms because the knee points below are
    // read from the shins' frames.
    for (int side = 0; side < 2; ++side) {
      const float s = side_sign(side);
      reach_world(p, th[side], sh[side], 0.405f, {s * 0.16f, 0.12f + 0.075f, -0.4f},
                  {s * 0.2f, 0.5f, -1.0f}, 1.0f);
    }
    // Reads the head's frame as it is now, so the torso and head must have been turned before
    // `limbs` runs. The final 1 makes the point take on the frame's translation as well as its
    // rotation.
    const glm::vec3 chin = glm::vec3(p.world(head) * glm::vec4(0, 0.06f, -0.1f, 1));
    const glm::vec3 right_knee = glm::vec3(p.world(sh[0]) * glm::vec4(-0.02f, 0.06f, -0.04f, 1));
    const glm::vec3 left_knee = glm::vec3(p.world(sh[1]) * glm::vec4(0.03f, 0.05f, -0.05f, 1));
    // A straight blend: a `lift` of 0 puts the hand at the chin, 0.5 halfway, and 1 at the right
    // knee.
    const glm::vec3 hand = chin + (right_knee - chin) * lift;
    reach_world(p, ua[0], fa[0], 0.29f, hand, {0.3f, -1.0f, -0.4f}, 1.0f);
    reach_world(p, ua[1], fa[1], 0.29f, left_knee, {-1.0f, 0.0f, 0.3f}, 1.0f);
  };
  f.settle([=](Pose& p) {
    p.turn(torso, -32, 0, 0);
    p.turn(head, 24, 0, 0);
    limbs(p, 0.0f);
  });
  // He lifts his head from his hand and looks about, then sinks deeper into thought.
  d.motions["Performance"] = [=](float t, float length, Pose& p) {
    const float lift = keys(t, {{0.4f, 0}, {1.2f, 1}, {2.9f, 1}, {3.6f, 0}});
    // The lean begins at 3.4, before the hand is back at 3.6, so the two movements run into each
    // other. The keys rise in time only if the clip is longer than 5.1 seconds, and the last one,
    // at `length`, brings him back to rest.
    const float lean = keys(t, {{3.4f, 0}, {4.3f, 10.0f}, {length - 0.8f, 10.0f}, {length, 0}});
    p.turn(torso, -lean + lift * 14.0f, 0, 0);
    // The look to the side peaks at 1.6 seconds, passes the middle at 2.2 and peaks the other way
    // at 2.8, all while `lift` is held at 1. That gives 28 degrees each way.
    p.turn(head, lean * 0.6f + lift * 14.0f, lift * 28.0f * wave(t - 1.0f, 2.4f), 0);
    // Placed again at every sample, after the turns above; otherwise the hand would drift off the
    // chin as the torso and head move.
    limbs(p, lift);
  };
  d.what = "a bronze thinker seated on a rock, chin on hand";
  return d;
}

Design horse_design() {
  Design d;
  Figure& f = d.figure;
  f.name = "Horse";
  const int coat = paint(f, "Coat", 0x8a4f2a, 0.7f);
  const int mane = paint(f, "Mane", 0x2e1c12, 0.9f);
  const int hoof = paint(f, "Hooves", 0x222020, 0.5f);
  const int blaze = paint(f, "Blaze", 0xf1ece2, 0.7f);
  const int eyes = paint(f, "Eyes", 0x111111, 0.2f);

  const int root = f.add_node("Horse", -1, {0, 0, 0});
  // At 1.18 the front hooves meet the floor: the hip is 0.18 lower, the leg takes 0.5 and the
  // shank with its hoof another 0.5, which comes to 0. Neck, legs and tail hang from this node and
  // follow its motion.
  const int body = f.add_node("Body", root, {0, 1.18f, 0});
  Mesh& b = f.mesh(body);
  b.cylinder(coat, 0.3f, 0.3f, 1.0f, {{0, 0, -0.5f}, degrees(90, 0, 0), {1.0f, 1.0f, 1.1f}});
  b.sphere(coat, 0.33f, {{0, 0.02f, -0.52f}, {1, 0, 0, 0}, {0.95f, 1.05f, 0.9f}});
  b.sphere(coat, 0.33f, {{0, 0.03f, 0.52f}, {1, 0, 0, 0}, {1.0f, 1.0f, 0.9f}});

  const int neck = f.add_node("Neck", body, {0, 0.15f, -0.6f}, degrees(-35, 0, 0));
  f.mesh(neck).cylinder(coat, 0.24f, 0.13f, 0.66f, {{0, -0.05f, 0}, {1, 0, 0, 0}, {0.75f, 1, 1}});
  f.mesh(neck).slab(mane, {{0, 0}, {0.06f, 0.0f}, {0.05f, 0.66f}, {-0.02f, 0.7f}}, 0.06f,
                    {{0, 0.0f, 0.14f}, degrees(0, -90, 0)});
  // Angles add up along the chain: -35 for the neck and -85 here make -120, so the muzzle points
  // forward, towards -z, and 30 degrees below level.
  const int head = f.add_node("Head", neck, {0, 0.6f, 0}, degrees(-85, 0, 0));
  Mesh& hd = f.mesh(head);
  hd.cylinder(coat, 0.12f, 0.08f, 0.5f, {{0, 0, 0}, {1, 0, 0, 0}, {0.85f, 1, 1}});
  hd.sphere(coat, 0.09f, {{0, 0.5f, 0.0f}, {1, 0, 0, 0}, {0.85f, 0.9f, 1}});
  hd.box(blaze, {0.05f, 0.32f, 0.02f}, {{0, 0.28f, 0.085f}, degrees(5, 0, 0)});
  for (int side = 0; side < 2; ++side) {
    const float s = side_sign(side);
    hd.cylinder(coat, 0.035f, 0.0f, 0.13f, {{s * 0.05f, 0.03f, 0.07f}, degrees(80, 0, -s * 15)});
    hd.sphere(eyes, 0.022f, {{s * 0.092f, 0.13f, 0.03f}});
  }
  const int tail = f.add_node("Tail", body, {0, 0.14f, 0.78f}, degrees(-35, 0, 0));
  f.mesh(tail).cylinder(mane, 0.03f, 0.07f, 0.6f, {{0, -0.6f, 0}, {1, 0, 0, 0}, {1, 1, 0.6f}});

  int upper[4];
  int lower[4];
  const glm::vec3 hips_at[4] = {{0.16f, -0.18f, -0.5f},
                                {-0.16f, -0.18f, -0.5f},
                                {0.16f, -0.15f, 0.52f},
                                {-0.16f, -0.15f, 0.52f}};
  const char* names[4] = {"FrontRight", "FrontLeft", "BackRight", "BackLeft"};
  for (int i = 0; i < 4; ++i) {
    upper[i] = f.add_node(names[i] + std::string("Leg"), body, hips_at[i]);
    f.mesh(upper[i]).cylinder(coat, 0.06f, 0.1f, 0.5f, {{0, -0.5f, 0}});
    lower[i] = f.add_node(names[i] + std::string("Shank"), upper[i], {0, -0.5f, 0});
    f.mesh(lower[i]).sphere(coat, 0.065f);
    f.mesh(lower[i]).cylinder(coat, 0.045f, 0.055f, 0.42f, {{0, -0.42f, 0}});
    f.mesh(lower[i]).cylinder(hoof, 0.065f, 0.05f, 0.09f, {{0, -0.5f, 0}});
  }

  // Canters in place, rears at the middle (when the vase shatters), canters on and stands.
  d.motions["Performance"] = [=](float t, float length, Pose& p) {
    // `e` is 0 at both ends of the clip, which brings the horse back to its rest pose. `canter`
    // also fades as `rear` grows, so the leg swings of the two do not pile up.
    const float e = envelope(t, length, 0.35f, 0.45f);
    const float rear = keys(t, {{1.7f, 0}, {2.5f, 1}, {2.9f, 1}, {3.5f, 0}});
    const float canter = e * (1.0f - rear);
    const float period = 0.6f;
    // Shifts in turns of the 0.6 second period: 0.12 sets the second foreleg 0.072 seconds from
    // the first, and the hind legs run about half a turn away from the forelegs.
    const float phases[4] = {0.0f, 0.12f, 0.55f, 0.45f};
    for (int i = 0; i < 4; ++i) {
      const float w = wave(t, period, phases[i]);
      const bool front = i < 2;
      p.turn(upper[i], canter * (front ? 30.0f : 24.0f) * w, 0, 0);
      // Cutting off the negative half of the wave lets the joint fold one way only, backwards from
      // straight and never through it. Front and hind legs fold in opposite directions, hence the
      // signs below.
      const float fold = std::max(0.0f, wave(t, period, phases[i] + (front ? 0.25f : -0.2f)));
      p.turn(lower[i], canter * fold * (front ? -70.0f : 50.0f), 0, 0);
    }
    p.move(body, {0, canter * 0.05f * wave(t, period, 0.2f), 0});
    p.turn(body, canter * 4.0f * wave(t, period, 0.1f), 0, 0);
    // Rearing turns the body up about the hind hips; the forelegs paw the air.
    p.swing(body, {0, 1.01f, 0.52f}, rear * 38.0f, 0, 0);
    for (int i = 0; i < 2; ++i) {
      // While rearing, each foreleg swings between 30 and 70 degrees, and the half turn of phase
      // sends one up as the other goes down.
      p.turn(upper[i], rear * (50.0f + 20.0f * wave(t, 0.35f, 0.5f * static_cast<float>(i))), 0, 0);
      p.turn(lower[i], -rear * 90.0f, 0, 0);
    }
    for (int i = 2; i < 4; ++i) {
      // The hind legs are children of the body, which has just swung up by `rear` * 38. Turning
      // them back by the same angle keeps them upright, so the two numbers must change together.
      p.turn(upper[i], -rear * 38.0f, 0, 0);
      p.turn(lower[i], rear * 8.0f, 0, 0);
    }
    p.turn(neck, canter * 6.0f * wave(t, period, 0.35f) - rear * 15.0f, 0, 0);
    p.turn(head, -rear * 20.0f, 0, 0);
    // Scaled by `e` and not by `canter`, so the tail keeps moving while the horse rears.
    p.turn(tail, e * 12.0f + 8.0f * e * wave(t, period), 0, e * 10.0f * wave(t, 1.2f));
  };
  d.what = "a chestnut horse with a dark mane and a white blaze";
  return d;
}

Design music_box_design() {
  Design d;
  Figure& f = d.figure;
  f.name = "MusicBox";
  // The texture has to be added first, because the inlaid material below refers to it by index.
  const int inlay = f.add_texture({"Marquetry", marquetry_png()});
  const int marble = carve(f, "Marble", 0xece8e1, 0.35f);
  const int walnut = paint(f, "Walnut", 0x5b3319, 0.6f);
  // A white base colour leaves the picture untinted, as glTF multiplies the two.
  const int panel = f.add_material({"InlaidWood", glm::vec4(1.0f), 0.55f, 0.0f, inlay});
  const int velvet = paint(f, "Velvet", 0x8f1d32, 0.95f);
  const int gold = metal(f, "Gold", 0xe9c25a, 0.35f);
  const int mirror = metal(f, "Mirror", 0xcfd8de, 0.15f);
  const int porcelain = paint(f, "Porcelain", 0xfbf4f0, 0.3f);
  const int pink = paint(f, "Pink", 0xf0a0b8, 0.5f);

  const int root = f.add_node("MusicBox", -1, {0, 0, 0});
  Mesh& stand = f.mesh(root);
  stand.cylinder(marble, 0.42f, 0.36f, 0.1f, {});
  stand.cylinder(marble, 0.17f, 0.14f, 0.72f, {{0, 0.1f, 0}});
  stand.cylinder(marble, 0.34f, 0.4f, 0.08f, {{0, 0.82f, 0}});
  // The top of the stand's last slab: 0.82 + 0.08. The heights of the box and its feet are counted
  // from here.
  const float top = 0.9f;
  // The box: 0.8 m wide, inlaid sides, velvet inside, gold feet.
  const glm::vec3 box{0.8f, 0.4f, 0.56f};
  stand.box(panel, box, {{0, top + 0.04f + box.y * 0.5f, 0}});
  stand.box(walnut, {box.x + 0.04f, 0.04f, box.z + 0.04f}, {{0, top + 0.04f, 0}});
  // The box is solid, so the velvet has to stand proud of it to show: its top is at 1.347, just
  // over the box's at 1.34.
  stand.box(velvet, {box.x - 0.08f, 0.01f, box.z - 0.08f}, {{0, top + 0.04f + box.y + 0.002f, 0}});
  for (int side = 0; side < 2; ++side) {
    for (int end = 0; end < 2; ++end) {
      stand.sphere(gold, 0.035f, {{side_sign(side) * 0.38f, top + 0.02f, side_sign(end) * 0.26f}});
    }
  }
  const float rim = top + 0.04f + box.y;
  const int lid = f.add_node("Lid", root, {0, rim, box.z * 0.5f}, degrees(-105, 0, 0));
  f.mesh(lid).box(panel, {box.x, 0.04f, box.z}, {{0, 0.02f, -box.z * 0.5f}});
  f.mesh(lid).box(mirror, {box.x - 0.14f, 0.006f, box.z - 0.12f}, {{0, -0.003f, -box.z * 0.5f}});
  // The turn of -90 lays the node's y axis along +x, so the shaft sticks out of the box's side and
  // a turn about y spins it on its own axis.
  const int crank = f.add_node("Crank", root, {box.x * 0.5f, top + 0.24f, 0}, degrees(0, 0, -90));
  f.mesh(crank).cylinder(gold, 0.018f, 0.018f, 0.07f);
  f.mesh(crank).box(gold, {0.022f, 0.022f, 0.16f}, {{0, 0.07f, 0.07f}});
  f.mesh(crank).cylinder(walnut, 0.022f, 0.022f, 0.08f, {{0, 0.07f, 0.14f}});

  // The figurine on its spindle: a little dancer en pointe, arms overhead.
  const int figurine = f.add_node("Figurine", root, {0, rim + 0.005f, -0.04f});
  Mesh& fg = f.mesh(figurine);
  fg.cylinder(gold, 0.06f, 0.06f, 0.015f, {});
  fg.cylinder(gold, 0.007f, 0.007f, 0.05f, {{0, 0.015f, 0}});
  fg.cylinder(porcelain, 0.013f, 0.026f, 0.2f, {{0, 0.06f, 0}});
  fg.cylinder(pink, 0.11f, 0.03f, 0.04f, {{0, 0.24f, 0}});
  fg.cylinder(pink, 0.03f, 0.042f, 0.11f, {{0, 0.26f, 0}});
  fg.sphere(porcelain, 0.035f, {{0, 0.41f, 0}});
  for (int side = 0; side < 2; ++side) {
    fg.cylinder(porcelain, 0.009f, 0.009f, 0.14f,
                {{side_sign(side) * 0.03f, 0.355f, 0}, degrees(0, 0, -side_sign(side) * 25)});
  }

  // One tune's worth: the figurine turns twice at an even pace, the crank with it; loops cleanly.
  d.motions["YourAnimationName"] = [=](float t, float length, Pose& p) {
    // Two whole turns over the clip leave the last moment looking like the first. `length` must
    // not be 0, as it divides here.
    const float turns = t / length;
    p.turn(figurine, 0, 720.0f * turns, 0);
    p.turn(crank, 0, 720.0f * turns, 0);
    // The period is half the clip, so the lid sways twice and is back at its rest angle at the
    // end.
    p.turn(lid, 2.0f * wave(t, length * 0.5f), 0, 0);
  };
  d.what = "a music box on a marble stand, its figurine turning (textured marquetry)";
  return d;
}

}  // namespace assetgen
