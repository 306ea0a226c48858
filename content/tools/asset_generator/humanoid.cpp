/*
 * Builds a jointed figure as a tree of nodes, each with its mesh placed relative to its own joint.
 * The hips carry the torso and the thighs, the torso carries the head and the upper arms, and
 * forearms and shins hang from the segment above, so turning one node carries along everything
 * below it. The returned indices let a caller pose the figure afterwards.
 */
#include "content/tools/asset_generator/humanoid.hpp"

namespace assetgen {

namespace {

// Limbs bend at their joints: rounder limbs, and a joint ball a little wider than the limb
// ends that meet in it, so that no edge of a bent limb pokes out of the ball.
constexpr int limb_segments = 16;
// At the elbow the ball gets 0.047 * 1.1 = 0.0517, wider than both the upper arm's end (0.047) and
// the forearm's (0.046).
constexpr float joint_margin = 1.1f;

}  // namespace

Humanoid add_humanoid(Figure& f, int parent, glm::vec3 hips_at, const HumanoidLook& look) {
  Humanoid h;
  h.hips = f.add_node("Hips", parent, hips_at);
  if (look.legs_shown) {
    f.mesh(h.hips).cylinder(look.legs, 0.15f, 0.16f, 0.16f,
                            {{0, -0.09f, 0}, {1, 0, 0, 0}, {1, 1, 0.75f}});
  }

  h.torso = f.add_node("Torso", h.hips, {0, 0.07f, 0});
  f.mesh(h.torso).cylinder(look.top, 0.15f, 0.2f, 0.42f, {{0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0.62f}});
  f.mesh(h.torso).sphere(look.top, 0.2f, {{0, 0.42f, 0}, {1, 0, 0, 0}, {1, 0.35f, 0.62f}});

  h.head = f.add_node("Head", h.torso, {0, 0.45f, 0});
  // Here and below, a mesh reference is used up before the next add_node call, so nothing depends
  // on it staying valid while nodes are added.
  Mesh& head = f.mesh(h.head);
  head.cylinder(look.skin, 0.05f, 0.048f, 0.1f);
  head.sphere(look.skin, 0.115f, {{0, 0.19f, 0}, {1, 0, 0, 0}, {0.95f, 1.1f, 1.0f}});
  head.sphere(look.skin, 0.022f, {{0, 0.175f, -0.112f}});
  for (int side = 0; side < 2; ++side) {
    head.sphere(look.eyes, 0.014f, {{side_sign(side) * 0.04f, 0.205f, -0.1f}});
  }
  // The cap is wider than the skull (0.122 against 0.115) and sits up and back, its front tilted
  // upwards to leave the face clear.
  head.sphere(look.hair, 0.122f, {{0, 0.232f, 0.018f}, degrees(22, 0, 0), {1.0f, 0.78f, 1.04f}});

  for (int side = 0; side < 2; ++side) {
    const float s = side_sign(side);
    const char* name = side == 0 ? "_R" : "_L";
    h.upper_arm[side] = f.add_node(std::string("UpperArm") + name, h.torso, {s * 0.225f, 0.4f, 0});
    Mesh& upper = f.mesh(h.upper_arm[side]);
    upper.sphere(look.top, 0.062f, {}, limb_segments, limb_segments / 2);
    upper.cylinder(look.top, 0.047f, 0.056f, 0.28f, {{0, -0.28f, 0}}, limb_segments);
    h.forearm[side] = f.add_node(std::string("Forearm") + name, h.upper_arm[side], {0, -0.28f, 0});
    Mesh& fore = f.mesh(h.forearm[side]);
    fore.sphere(look.sleeve, 0.047f * joint_margin, {}, limb_segments, limb_segments / 2);
    fore.cylinder(look.sleeve, 0.038f, 0.046f, 0.24f, {{0, -0.24f, 0}}, limb_segments);
    fore.sphere(look.skin, 0.05f, {{0, -0.29f, 0}, {1, 0, 0, 0}, {0.75f, 1.15f, 0.55f}});

    // Without legs the thigh and shin indices stay -1, so a caller must not pose them.
    if (!look.legs_shown) continue;
    h.thigh[side] = f.add_node(std::string("Thigh") + name, h.hips, {s * 0.09f, -0.05f, 0});
    Mesh& thigh = f.mesh(h.thigh[side]);
    thigh.sphere(look.legs, 0.078f * joint_margin, {}, limb_segments, limb_segments / 2);
    thigh.cylinder(look.legs, 0.062f, 0.078f, 0.42f, {{0, -0.42f, 0}}, limb_segments);
    h.shin[side] = f.add_node(std::string("Shin") + name, h.thigh[side], {0, -0.42f, 0});
    Mesh& shin = f.mesh(h.shin[side]);
    shin.sphere(look.legs, 0.062f * joint_margin, {}, limb_segments, limb_segments / 2);
    shin.cylinder(look.legs, 0.05f, 0.06f, 0.4f, {{0, -0.4f, 0}}, limb_segments);
    shin.box(look.shoes, {0.1f, 0.07f, 0.22f}, {{0, -0.405f, -0.045f}});
  }
  return h;
}

}  // namespace assetgen
