// Vector shapes for the pictures: each is a signed distance in pixels (negative inside) with a
// bounding box, so that edges can be antialiased exactly and shapes combined by min and max.
// Distances never exceed the true distance by much, which lets the canvas skip whole tiles.
#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <vector>

namespace assetgen {

using glm::vec2;

struct Bounds {
  vec2 min{0.0f};
  vec2 max{0.0f};

  Bounds grown(float by) const { return {min - vec2(by), max + vec2(by)}; }
  static Bounds around(const std::vector<vec2>& points);
  static Bounds hull(const Bounds& a, const Bounds& b);
};

struct Shape {
  Bounds bounds;
  std::function<float(vec2)> distance;

  bool contains(vec2 p) const { return distance(p) < 0.0f; }
};

Shape circle(vec2 centre, float radius);
Shape ellipse(vec2 centre, vec2 radii);
Shape rounded_rect(vec2 min, vec2 max, float radius);
inline Shape rect(vec2 min, vec2 max) {
  return rounded_rect(min, max, 0.0f);
}
/// A rectangle of `size` centred on `centre`, turned by `angle` radians (clockwise on screen).
Shape turned_rect(vec2 centre, vec2 size, float angle, float radius = 0.0f);
/// A closed polygon of any winding; self-overlaps count by the even-odd rule.
Shape polygon(std::vector<vec2> points);
/// A stroke along an open polyline, round joins and caps.
Shape stroke(std::vector<vec2> points, float width);
inline Shape segment(vec2 a, vec2 b, float width) {
  return stroke({a, b}, width);
}

Shape unite(Shape a, Shape b);
Shape unite(std::vector<Shape> shapes);
Shape subtract(Shape from, Shape cut);
Shape intersect(Shape a, Shape b);
/// The band of `width` along the shape's edge.
Shape outline(Shape s, float width);
/// The shape grown outward by `by` pixels (shrunk when negative), corners rounded.
Shape grow(Shape s, float by);
Shape moved(Shape s, vec2 offset);

/// Points of a Catmull-Rom curve through `points`, `per_span` points per span.
std::vector<vec2> smooth_curve(const std::vector<vec2>& points, int per_span);
/// Points along a circular arc from angle `from` to `to` (radians, y down: clockwise).
std::vector<vec2> arc(vec2 centre, float radius, float from, float to, int count);
/// The regular polygon or star with `count` points, first point straight up.
std::vector<vec2> star(vec2 centre, float outer, float inner, int count);

}  // namespace assetgen
