// The old harbour's sculptures: a sailor in a striped shirt and a mermaid on her rock.
#include <algorithm>
#include <cmath>
#include <string>

#include "content/tools/asset_generator/canvas.hpp"
#include "content/tools/asset_generator/humanoid.hpp"
#include "content/tools/asset_generator/reach.hpp"
#include "content/tools/asset_generator/sculpture_designs.hpp"

namespace assetgen {
namespace {

// Navy and white bands, repeated along the shirt's height.
std::vector<std::uint8_t> stripes_png() {
  Canvas c(16, 32, rgb(0xf7f5ef));
  // Each 8-pixel step is 4 rows of navy and 4 of the white ground, with navy starting at 0, 8, 16
  // and 24. The picture starts navy and ends white, so the stripes go on evenly where it repeats.
  for (int band = 0; band < 4; ++band) {
    const float y = static_cast<float>(band) * 8.0f;
    c.draw(rect({0, y}, {16, y + 4}), rgb(0x233a78));
  }
  return c.png(false);
}

}  // namespace

// Builds the figure first and then its motions. The motions are closures kept in the returned
// design, so they capture node numbers by value and must not hold references to this function's
// locals.
Design sailor_design() {
  Design d;
  Figure& f = d.figure;
  f.name = "Sailor";
  f.skinned = true;  // one body that bends at its joints
  const int shirt_texture = f.add_texture({"ShirtStripes", stripes_png()});
  const int skin = paint(f, "Skin", 0xe7b48e, 0.7f);
  const int shirt = f.add_material({"StripedShirt", glm::vec4(1.0f), 0.85f, 0.0f, shirt_texture});
  const int trousers = paint(f, "Trousers", 0x24325c);
  const int shoes = paint(f, "Shoes", 0x1b1b1f, 0.5f);
  const int beard = paint(f, "Beard", 0x7a5a3c, 0.9f);
  const int eyes = paint(f, "Eyes", 0x1c1c22, 0.3f);
  const int cap_white = paint(f, "CapWhite", 0xf4f3ee, 0.6f);
  const int navy = paint(f, "Navy", 0x182444, 0.5f);
  const int scarf = paint(f, "Neckerchief", 0xc8342c, 0.7f);
  const int belt = paint(f, "Belt", 0x5a3a22, 0.6f);
  const int brass = metal(f, "Brass", 0xd8b049, 0.4f);

  const int root = f.add_node("Sailor", -1, {0, 0, 0});
  const Humanoid h =
      add_humanoid(f, root, {0, 0.91f, 0}, {skin, shirt, skin, trousers, shoes, beard, eyes, true});
  // Side 0 is the right arm and side 1 the left; side_sign mirrors the angle. It is set on the
  // rest pose, so the motions start from arms held slightly off the body.
  for (int side = 0; side < 2; ++side) {
    f.nodes[static_cast<std::size_t>(h.upper_arm[side])].rest.rotation =
        degrees(0, 0, side_sign(side) * 6.0f);
  }
  f.mesh(h.head).sphere(beard, 0.085f, {{0, 0.125f, -0.055f}, {1, 0, 0, 0}, {1.15f, 0.85f, 0.8f}});
  f.mesh(h.torso).cylinder(scarf, 0.0f, 0.075f, 0.13f,
                           {{0, 0.29f, -0.118f}, degrees(-12, 0, 0), {1, 1, 0.35f}});
  f.mesh(h.hips).cylinder(belt, 0.162f, 0.162f, 0.05f,
                          {{0, 0.02f, 0}, {1, 0, 0, 0}, {1, 1, 0.78f}});
  f.mesh(h.hips).box(brass, {0.06f, 0.04f, 0.02f}, {{0, 0.045f, -0.128f}});

  const int cap = f.add_node("Cap", h.head, {0, 0.245f, 0});
  Mesh& c = f.mesh(cap);
  c.cylinder(cap_white, 0.112f, 0.118f, 0.07f);
  c.cylinder(cap_white, 0.125f, 0.02f, 0.035f, {{0, 0.07f, 0}});
  c.cylinder(navy, 0.116f, 0.116f, 0.022f, {{0, 0.004f, 0}});
  c.box(navy, {0.17f, 0.012f, 0.08f}, {{0, 0.006f, -0.145f}, degrees(-8, 0, 0)});
  c.box(brass, {0.03f, 0.02f, 0.01f}, {{0, 0.045f, -0.117f}});

  const int ua_r = h.upper_arm[0], fa_r = h.forearm[0], ua_l = h.upper_arm[1], fa_l = h.forearm[1];
  const int torso = h.torso, head = h.head, hips = h.hips;
  const int thigh[2] = {h.thigh[0], h.thigh[1]};
  const int shin[2] = {h.shin[0], h.shin[1]};

  // Right arm up, the forearm swinging from the elbow; the left hand on the hip.
  d.motions["Wave"] = [=](float t, float, Pose& p) {
    // Factor from 0 to 1 that scales the right arm, torso and head angles, so they leave and
    // regain the rest pose together. The times are fixed and do not depend on the clip's length: a
    // clip has to last 5.9 s for both arms to come back.
    const float up = keys(t, {{0.3f, 0}, {1.2f, 1}, {4.7f, 1}, {5.6f, 0}});
    p.turn(ua_r, 0, 0, up * 140.0f);
    p.turn(fa_r, 0, 0, up * (25.0f + 28.0f * wave(t - 1.2f, 0.9f)));
    p.turn(torso, 0, up * 8.0f, up * -4.0f);
    p.turn(head, up * 6.0f, up * 12.0f, up * 6.0f);
    const float hip = keys(t, {{0, 0}, {0.9f, 1}, {5.0f, 1}, {5.9f, 0}});
    reach(p, ua_l, fa_l, 0.29f, {-0.19f, 0.02f, -0.02f}, {-1, 0, 0.5f}, hip);
  };
  // A hornpipe: hands on the hips, hopping from foot to foot, one full turn on the spot.
  d.motions["Dance"] = [=](float t, float length, Pose& p) {
    // e fades the hops, kicks and sways in and out, and akimbo does it for the hands. The closing
    // keys count back from the end, so length must exceed 1.4 s for them to stay in order; the
    // turn below needs more than 3 s.
    const float e = envelope(t, length, 0.8f, 0.8f);
    const float akimbo = keys(t, {{0, 0}, {0.7f, 1}, {length - 0.7f, 1}, {length, 0}});
    reach(p, ua_r, fa_r, 0.29f, {0.19f, 0.02f, -0.02f}, {1, 0, 0.5f}, akimbo);
    reach(p, ua_l, fa_l, 0.29f, {-0.19f, 0.02f, -0.02f}, {-1, 0, 0.5f}, akimbo);
    // The absolute value makes two bumps of one wave, so the body hops once for each foot. Taking
    // off 0.5 centres the movement on the rest height, 0.0175 up and down.
    p.move(hips, {0, e * 0.035f * (std::abs(wave(t, 1.0f)) - 0.5f), 0});
    for (int side = 0; side < 2; ++side) {
      const float kick = std::max(0.0f, wave(t, 1.0f, static_cast<float>(side) * 0.5f));
      p.turn(thigh[side], e * kick * 50.0f, 0, side_sign(side) * e * kick * 8.0f);
      p.turn(shin[side], -e * kick * 70.0f, 0, 0);
    }
    p.turn(torso, 0, 0, e * 5.0f * wave(t, 1.0f));
    p.turn(head, 0, 0, -e * 7.0f * wave(t, 1.0f));
    p.turn(0, 0, 360.0f * ramp(t, 1.5f, length - 1.5f), 0);
  };
  // Standing to attention, the right hand to the cap's brim, held, then down.
  d.motions["Salute"] = [=](float t, float length, Pose& p) {
    // The stance is complete at 0.6 s, before the hand starts at 0.8 s. As the hand is back down
    // at a fixed 5.5 s, a clip of at least 6.1 s lets the stance outlast it.
    const float attention = keys(t, {{0, 0}, {0.6f, 1}, {length - 0.6f, 1}, {length, 0}});
    p.turn(ua_l, 0, 0, attention * 5.0f);
    p.turn(ua_r, 0, 0, -attention * 5.0f);
    p.turn(head, attention * 5.0f, 0, 0);
    const float hand = keys(t, {{0.8f, 0}, {1.6f, 1}, {4.6f, 1}, {5.5f, 0}});
    reach(p, ua_r, fa_r, 0.29f, {0.075f, 0.68f, -0.12f}, {1, -0.2f, -0.6f}, hand);
    p.move(hips, {0, attention * 0.01f, 0});
  };
  d.what = "a sailor in a striped shirt and cap (textured shirt)";
  return d;
}

Design mermaid_design() {
  Design d;
  Figure& f = d.figure;
  f.name = "Mermaid";
  const int skin = paint(f, "Skin", 0xf0c4a4, 0.6f);
  const int hair = paint(f, "Hair", 0xc2452d, 0.7f);
  const int eyes = paint(f, "Eyes", 0x1f3b4a, 0.3f);
  const int scales = paint(f, "TailScales", 0x1f9e8c, 0.45f, 0.2f);
  const int fin = paint(f, "Fin", 0x55c9b4, 0.5f, 0.1f);
  const int shell = paint(f, "Shells", 0xf2a0b0, 0.4f);
  const int rock = carve(f, "Rock", 0x6f7b82, 0.95f);
  const int rock_dark = carve(f, "RockShade", 0x545e66, 0.95f);
  const int weed = paint(f, "Seaweed", 0x3f7f3a, 0.9f);

  const int root = f.add_node("Mermaid", -1, {0, 0, 0});
  // The rock belongs to the root's mesh, and the motions below move other nodes but not the root,
  // so the rock stays still.
  Mesh& r = f.mesh(root);
  r.sphere(rock, 0.5f, {{0, 0.31f, 0.08f}, {1, 0, 0, 0}, {1.0f, 0.62f, 0.85f}});
  r.sphere(rock_dark, 0.34f, {{0.34f, 0.205f, -0.22f}, {1, 0, 0, 0}, {1.0f, 0.6f, 1.0f}});
  r.sphere(rock_dark, 0.28f, {{-0.38f, 0.155f, -0.12f}, {1, 0, 0, 0}, {1.0f, 0.55f, 1.0f}});
  r.cylinder(weed, 0.03f, 0.0f, 0.28f, {{-0.52f, 0.1f, -0.1f}, degrees(0, 0, 20)});
  r.cylinder(weed, 0.025f, 0.0f, 0.22f, {{-0.45f, 0.1f, -0.25f}, degrees(-15, 0, 8)});

  // She sits on the rock's top, the tail curling forward and down over its front.
  const HumanoidLook look{skin, skin, skin, scales, scales, hair, eyes, false};
  // The rock's top is at 0.31 + 0.5 * 0.62 = 0.62. The ball around the hips reaches down 0.17 *
  // 0.8 = 0.136, from 0.72 to 0.584, so she sinks into the rock a little and no gap shows.
  const Humanoid h = add_humanoid(f, root, {0, 0.72f, 0.05f}, look);
  f.mesh(h.hips).sphere(scales, 0.17f, {{0, 0.0f, 0}, {1, 0, 0, 0}, {1.0f, 0.8f, 0.8f}});
  for (int side = 0; side < 2; ++side) {
    f.mesh(h.torso).sphere(
        shell, 0.055f, {{side_sign(side) * 0.075f, 0.3f, -0.1f}, degrees(70, 0, 0), {1, 1, 0.55f}});
    f.nodes[static_cast<std::size_t>(h.upper_arm[side])].rest.rotation =
        degrees(0, 0, side_sign(side) * 12.0f);
  }
  // Long hair down her back.
  f.mesh(h.head).sphere(hair, 0.125f, {{0, 0.2f, 0.03f}, {1, 0, 0, 0}, {1.05f, 1.05f, 1.0f}});
  f.mesh(h.head).cylinder(hair, 0.1f, 0.13f, 0.3f,
                          {{0, -0.12f, 0.09f}, degrees(8, 0, 0), {1, 1, 0.45f}});

  int tail[4];
  const float lengths[4] = {0.3f, 0.28f, 0.24f, 0.2f};
  const float bends[4] = {75.0f, -25.0f, -25.0f, -20.0f};
  const float radii[5] = {0.15f, 0.12f, 0.09f, 0.06f, 0.035f};
  int parent = h.hips;
  glm::vec3 at{0, -0.02f, -0.02f};
  // Each segment is a child of the one before, with its origin at its upper joint: the cylinder is
  // moved down by its length, and the next joint goes to that lower end. The bends add up along
  // the chain, to 75, 50, 25 and 5 degrees from the hips, which gives the curl. Segment i narrows
  // from radii[i] to radii[i + 1], so neighbours meet at equal width, and the balls fill the
  // joints.
  for (int i = 0; i < 4; ++i) {
    tail[i] = f.add_node("Tail" + std::to_string(i + 1), parent, at, degrees(bends[i], 0, 0));
    f.mesh(tail[i]).cylinder(scales, radii[i + 1], radii[i], lengths[i],
                             {{0, -lengths[i], 0}, {1, 0, 0, 0}, {1, 1, 0.8f}});
    f.mesh(tail[i]).sphere(scales, radii[i], {{0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0.8f}});
    parent = tail[i];
    at = {0, -lengths[i], 0};
  }
  const int fin_node = f.add_node("Fin", tail[3], at, degrees(85, 0, 0));
  f.mesh(fin_node).slab(fin,
                        {{0, 0.02f},
                         {0.2f, -0.12f},
                         {0.26f, -0.2f},
                         {0.12f, -0.14f},
                         {0, -0.08f},
                         {-0.12f, -0.14f},
                         {-0.26f, -0.2f},
                         {-0.2f, -0.12f}},
                        0.025f);

  const int ua_r = h.upper_arm[0], fa_r = h.forearm[0], ua_l = h.upper_arm[1], fa_l = h.forearm[1];
  const int torso = h.torso, head = h.head, hips = h.hips;

  // Arms up together, then she dives forward off the rock and comes back up.
  d.motions["Dive"] = [=](float t, float length, Pose& p) {
    const float arms = keys(t, {{0.2f, 0}, {1.2f, 1}, {length - 1.8f, 1}, {length - 0.6f, 0}});
    for (int side = 0; side < 2; ++side) {
      const int ua = side == 0 ? ua_r : ua_l;
      const int fa = side == 0 ? fa_r : fa_l;
      p.turn(ua, arms * 165.0f, 0, side_sign(side) * arms * -8.0f);
      p.turn(fa, arms * 8.0f, 0, 0);
    }
    // Needs a clip longer than 4.4 s to keep the keys in order. The dive begins when the arms are
    // up at 1.2 s, and it is over 0.2 s before the arms are down.
    const float dive = keys(t, {{1.2f, 0}, {2.6f, 1}, {3.6f, 1}, {length - 0.8f, 0}});
    p.swing(hips, {0, 0.55f, -0.35f}, -dive * 95.0f, 0, 0);
    // The product term is 0 at both ends and largest halfway: at dive 0.5 the height is -0.06 +
    // 0.15 = 0.09 up, at 1 it is 0.12 down. This makes an arc on the way out and back.
    p.move(hips, {0, -dive * 0.12f + 0.6f * dive * (1.0f - dive), -dive * 0.15f});
    p.turn(head, dive * 25.0f, 0, 0);
    for (int i = 0; i < 4; ++i) {
      // The first segment turns 100 degrees against its rest bend of 75, which stretches the tail
      // out behind her; the others take 22 each. The phase grows with i, so the flutter travels
      // along the tail.
      p.turn(tail[i],
             -dive * (i == 0 ? 100.0f : 22.0f) +
                 dive * 12.0f * wave(t, 0.8f, static_cast<float>(i) * 0.15f),
             0, 0);
    }
    p.turn(fin_node, dive * 30.0f * wave(t, 0.8f, 0.6f), 0, 0);
  };
  // Swimming strokes: the tail beats in a travelling wave, the arms sweep, the body sways.
  d.motions["Swim"] = [=](float t, float length, Pose& p) {
    const float e = envelope(t, length, 1.0f, 1.0f);
    for (int i = 0; i < 4; ++i)
      p.turn(tail[i], e * 16.0f * wave(t, 1.5f, -0.12f * static_cast<float>(i)), 0, 0);
    p.turn(fin_node, e * 28.0f * wave(t, 1.5f, -0.6f), 0, 0);
    for (int side = 0; side < 2; ++side) {
      const int ua = side == 0 ? ua_r : ua_l;
      const int fa = side == 0 ? fa_r : fa_l;
      // Runs from 0 to 1: the upper arm goes from 60 to 100 degrees while the forearm's bend goes
      // from 30 to 0, so the elbow is straight at the widest point of the sweep.
      const float stroke = 0.5f + 0.5f * wave(t, 3.0f);
      p.turn(ua, e * (60.0f + 40.0f * stroke), 0, side_sign(side) * e * (20.0f + 50.0f * stroke));
      p.turn(fa, e * 30.0f * (1.0f - stroke), 0, 0);
    }
    p.turn(torso, e * 6.0f * wave(t, 3.0f, 0.25f), e * 10.0f * wave(t, 4.5f), 0);
    p.turn(hips, 0, e * 18.0f * wave(t, 4.5f), 0);
    p.turn(head, e * 8.0f, -e * 10.0f * wave(t, 4.5f), 0);
  };
  // Singing: the right arm opens to the sea, her head lifts, her chest swells with the notes.
  d.motions["Sing"] = [=](float t, float length, Pose& p) {
    const float open = keys(t, {{0.3f, 0}, {1.5f, 1}, {length - 1.6f, 1}, {length - 0.3f, 0}});
    p.turn(ua_r, open * 25.0f, 0, open * (95.0f + 8.0f * wave(t, 3.5f)));
    p.turn(fa_r, 0, 0, open * 25.0f);
    reach(p, ua_l, fa_l, 0.29f, {-0.02f, 0.3f, -0.19f}, {-1, -0.5f, 0}, open);
    p.turn(head, open * (18.0f + 4.0f * wave(t, 1.75f)), open * 12.0f, open * -8.0f);
    // Between 1 and 1.025, and exactly 1 while open is 0. The same wave lifts the head, so both
    // move together; the chest's height stays unscaled.
    const float breath = 1.0f + open * 0.025f * (0.5f + 0.5f * wave(t, 1.75f));
    p.stretch(torso, {breath, 1.0f, breath});
    p.turn(torso, -open * 6.0f, 0, 0);
    p.turn(fin_node, open * 15.0f * wave(t, 3.5f), 0, 0);
  };
  d.what = "a mermaid sitting on a rock, her tail curled over its front";
  return d;
}

}  // namespace assetgen
