// The body shared by the human sculptures: hips, torso, head, two arms of two segments and two
// legs of two segments with feet, about 1.8 m tall standing, facing -z. Index [0] of a pair
// is the figure's right side (+x), [1] its left. Arms and legs hang along -y from their joints,
// so a positive x turn swings a limb forward and a positive z turn swings a right limb outward.
#pragma once

#include "content/tools/asset_generator/figure.hpp"

namespace assetgen {

struct HumanoidLook {
  int skin = 0;
  int top = 0;     // torso and upper arms
  int sleeve = 0;  // forearms
  int legs = 0;
  int shoes = 0;
  int hair = 0;
  int eyes = 0;
  bool legs_shown = true;  // false under a robe: the robe is the hips' mesh
};

struct Humanoid {
  int hips = -1;
  int torso = -1;
  int head = -1;
  int upper_arm[2] = {-1, -1};
  int forearm[2] = {-1, -1};
  int thigh[2] = {-1, -1};
  int shin[2] = {-1, -1};
};

/// +1 for the right side, -1 for the left: the sign of outward z turns and x positions.
inline float side_sign(int side) {
  return side == 0 ? 1.0f : -1.0f;
}

/// Adds the body under `parent`, the hips at `hips_at`.
Humanoid add_humanoid(Figure& figure, int parent, glm::vec3 hips_at, const HumanoidLook& look);

}  // namespace assetgen
