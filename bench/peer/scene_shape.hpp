// The shapes of the hierarchies that the turning and keyframe cases build, the same on every
// side (ours, the peer, the bare loop): plain numbers only, as the peer's harness builds as C++17
// without the engine's headers.
//   flat  10 roots, the other objects shared out among them as direct children;
//   deep  chains of four, each a root with a child with a child with a child.
// Parents always come before their children, in creation order.
#pragma once

#include <vector>

namespace bench::shape {

enum class Shape { flat, deep };

struct Placement {
  int parent = -1;                     // index of the parent, -1 at the root
  float x = 0.0f, y = 0.0f, z = 0.0f;  // local position
};

inline std::vector<Placement> placements(Shape shape, int count) {
  std::vector<Placement> out(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    Placement& p = out[static_cast<std::size_t>(i)];
    const bool root = shape == Shape::flat ? i < 10 : i % 4 == 0;
    if (root) {
      p.x = 0.5f * static_cast<float>(i % 10);
      p.z = 0.25f * static_cast<float>(i / 10 % 7);
    } else {
      p.parent = shape == Shape::flat ? i % 10 : i - 1;
      // Off the parent's axis, so that its turning moves the child.
      p.x = 1.0f + 0.001f * static_cast<float>(i % 97);
      p.y = 0.1f;
      p.z = 0.01f * static_cast<float>(i % 13);
    }
  }
  return out;
}

// The keyframes of the keyframe case: a loop of two seconds, position and turn about y.
struct Key {
  float seconds;
  float x, y, z;
  float y_degrees;
};
inline constexpr float key_loop_seconds = 2.0f;
inline constexpr Key keys[] = {
    {0.0f, 1.0f, 0.0f, 0.0f, 0.0f},    {0.5f, 1.2f, 0.3f, 0.1f, 60.0f},
    {1.0f, 0.9f, 0.5f, -0.2f, 150.0f}, {1.5f, 1.1f, 0.2f, 0.0f, 200.0f},
    {2.0f, 1.0f, 0.0f, 0.0f, 300.0f},
};

/// Degrees each object turns about y in one frame of the turning case.
inline constexpr float turn_degrees = 0.5f;
/// The frame step of both cases, in milliseconds (the peer counts whole ones).
inline constexpr unsigned frame_ms = 16;

}  // namespace bench::shape
