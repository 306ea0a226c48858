/*
 * Bends a chain of two bones so that its end meets a target, blended into the pose by weight. A
 * triangle of the bone lengths and the target distance places the middle joint, and the rotations
 * turn straight down onto the bone directions, so both bones must hang along -y when unrotated.
 * reach works in the frame of the upper bone's parent; reach_world converts world inputs to it.
 */
#include "content/tools/asset_generator/reach.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace assetgen {
namespace {

// The shortest turn taking unit vector `from` to unit vector `to`.
glm::quat turn_between(glm::vec3 from, glm::vec3 to) {
  const float d = glm::dot(from, to);
  // Opposite vectors have no usable cross product, so a half turn about some perpendicular axis is
  // chosen.
  if (d < -0.9999f) {
    const glm::vec3 axis = std::abs(from.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
    return glm::angleAxis(3.14159265f, glm::normalize(glm::cross(from, axis)));
  }
  const glm::vec3 c = glm::cross(from, to);
  return glm::normalize(glm::quat(1.0f + d, c.x, c.y, c.z));
}

}  // namespace

void reach(Pose& pose, int upper, int lower, float end_length, glm::vec3 target, glm::vec3 pole,
           float weight) {
  if (weight <= 0.0f) return;
  const glm::vec3 joint = pose.at(upper).translation;
  const float a = glm::length(pose.at(lower).translation);
  const float b = end_length;
  glm::vec3 to_target = target - joint;
  const float full = glm::length(to_target);
  if (full < 1e-5f) return;
  const glm::vec3 dir = to_target / full;
  // Targets out of range are pulled in: two bones of 0.3 keep d between 0.0001 and 0.5999, which
  // leaves a real triangle.
  const float d = std::clamp(full, std::abs(a - b) + 1e-4f, a + b - 1e-4f);
  // Law of cosines: the middle joint's distance along `dir` and away from it towards the pole.
  const float along = (a * a - b * b + d * d) / (2.0f * d);
  // With a = b = 0.5 and d = 0.8, along is 0.4 and away is 0.3.
  const float away = std::sqrt(std::max(0.0f, a * a - along * along));
  // Only the pole's part across dir counts; a pole along dir leaves none, and -z stands in.
  glm::vec3 bend = pole - dir * glm::dot(pole, dir);
  bend = glm::length(bend) > 1e-5f ? glm::normalize(bend) : glm::vec3(0, 0, -1);
  const glm::vec3 middle = joint + dir * along + bend * away;
  const glm::vec3 end = joint + dir * d;

  const glm::vec3 down{0.0f, -1.0f, 0.0f};
  const glm::quat upper_turn = turn_between(down, glm::normalize(middle - joint));
  // The lower rotation is relative to the upper bone, so the upper's full turn is taken out first.
  const glm::vec3 lower_dir = glm::inverse(upper_turn) * glm::normalize(end - middle);
  const glm::quat lower_turn = turn_between(down, lower_dir);
  pose.set_rotation(upper, glm::slerp(pose.at(upper).rotation, upper_turn, weight));
  pose.set_rotation(lower, glm::slerp(pose.at(lower).rotation, lower_turn, weight));
}

void reach_world(Pose& pose, int upper, int lower, float end_length, glm::vec3 target,
                 glm::vec3 pole, float weight) {
  const glm::mat4 to_parent = glm::inverse(pose.world(pose.parent(upper)));
  // With w = 1 the target moves as a point; with w = 0 the pole is only turned and scaled, as a
  // direction.
  reach(pose, upper, lower, end_length, glm::vec3(to_parent * glm::vec4(target, 1.0f)),
        glm::vec3(to_parent * glm::vec4(pole, 0.0f)), weight);
}

}  // namespace assetgen
