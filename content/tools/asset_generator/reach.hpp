// Two-segment reaching for the figures' arms and legs: the turns that bring a limb's end to a
// point, so that a hand lands on a cap's brim or a rope whatever the body's proportions.
#pragma once

#include "content/tools/asset_generator/figure.hpp"

namespace assetgen {

/// Turns the limb `upper` -> `lower` (both hanging along -y, `lower` placed along -y of `upper`)
/// so that the point `end_length` below `lower`'s joint reaches `target`, given in the frame of
/// `upper`'s parent; the middle joint bends towards `pole` (a direction in the same frame).
/// `weight` blends from the pose as it is (0) to the reach (1). A target out of reach is
/// approached along the straight limb.
void reach(Pose& pose, int upper, int lower, float end_length, glm::vec3 target, glm::vec3 pole,
           float weight);

/// The same with `target` and `pole` given in the figure's space, as the pose stands.
void reach_world(Pose& pose, int upper, int lower, float end_length, glm::vec3 target,
                 glm::vec3 pole, float weight);

}  // namespace assetgen
