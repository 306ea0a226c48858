/*
 * Builds shapes as pairs of a bounding box and a distance function, and the point lists that feed
 * polygons and strokes. Combining functions capture whole shapes by value and call their distance
 * functions, so a shape stays usable after its parts are gone. Each one must derive a box that
 * still covers the result, since box and distance are computed separately.
 */
#include "content/tools/asset_generator/shapes.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <numbers>

namespace assetgen {

Bounds Bounds::around(const std::vector<vec2>& points) {
  // Starting from the first point keeps the origin out of the box; an empty list gives a zero box.
  Bounds b{points.empty() ? vec2(0.0f) : points.front(),
           points.empty() ? vec2(0.0f) : points.front()};
  for (vec2 p : points) {
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  return b;
}

Bounds Bounds::hull(const Bounds& a, const Bounds& b) {
  return {glm::min(a.min, b.min), glm::max(a.max, b.max)};
}

Shape circle(vec2 centre, float radius) {
  return {Bounds{centre - vec2(radius), centre + vec2(radius)},
          [=](vec2 p) { return glm::length(p - centre) - radius; }};
}

Shape ellipse(vec2 centre, vec2 radii) {
  return {Bounds{centre - radii, centre + radii}, [=](vec2 p) {
            const vec2 q = p - centre;
            const float k1 = glm::length(q / radii);
            const float k2 = glm::length(q / (radii * radii));
            // Dividing by k2 turns the scaled radius k1 into approximate pixels. With radii (4, 2)
            // and a point 6 along x, k1 is 1.5 and k2 is 0.375, giving 2. At the centre k2 is
            // zero, so the smaller radius is used instead.
            return k2 > 0.0f ? k1 * (k1 - 1.0f) / k2 : -std::min(radii.x, radii.y);
          }};
}

Shape rounded_rect(vec2 min, vec2 max, float radius) {
  const vec2 centre = (min + max) * 0.5f;
  const vec2 half = (max - min) * 0.5f;
  // The radius cannot exceed half the shorter side: a 10 by 4 rectangle asked for radius 3 gets 2.
  const float r = std::min({radius, half.x, half.y});
  return {Bounds{min, max}, [=](vec2 p) {
            const vec2 q = glm::abs(p - centre) - half + vec2(r);
            // The first term measures outside the edges and corners, the second inside. At the
            // centre of a 10 by 4 rectangle with radius 0, q is (-5, -2) and the result is -2.
            return glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
          }};
}

Shape turned_rect(vec2 centre, vec2 size, float angle, float radius) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  const Shape upright = rounded_rect(-size * 0.5f, size * 0.5f, radius);
  // Half the diagonal covers the rectangle at any angle: a size of 6 by 8 gives 5.
  const float reach = glm::length(size) * 0.5f;
  return {Bounds{centre - vec2(reach), centre + vec2(reach)}, [=](vec2 p) {
            const vec2 q = p - centre;
            // The point is turned back by the angle, so the upright rectangle can answer for the
            // turned one.
            return upright.distance({c * q.x + s * q.y, -s * q.x + c * q.y});
          }};
}

Shape polygon(std::vector<vec2> points) {
  // The box must be taken before the points are moved into the lambda.
  const Bounds b = Bounds::around(points);
  return {
      b, [pts = std::move(points)](vec2 p) {
        const std::size_t n = pts.size();
        if (n < 3) return 1e9f;
        float d = glm::dot(p - pts[0], p - pts[0]);
        bool inside = false;
        // j trails i and starts at the last point, so the closing edge is included.
        for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
          const vec2 e = pts[j] - pts[i];
          const vec2 w = p - pts[i];
          const float len2 = glm::dot(e, e);
          const float t = len2 > 0.0f ? std::clamp(glm::dot(w, e) / len2, 0.0f, 1.0f) : 0.0f;
          const vec2 off = w - e * t;
          d = std::min(d, glm::dot(off, off));
          // Comparing with > on both ends counts a shared vertex once and skips level edges, so
          // the division never meets a zero height. For the edge (0, 0) to (4, 4) and p = (1, 2),
          // the crossing is at x = 2, which flips the flag.
          if ((pts[i].y > p.y) != (pts[j].y > p.y) &&
              p.x < (pts[j].x - pts[i].x) * (p.y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x) {
            inside = !inside;
          }
        }
        return inside ? -std::sqrt(d) : std::sqrt(d);
      }};
}

Shape stroke(std::vector<vec2> points, float width) {
  const float half = width * 0.5f;
  const Bounds b = Bounds::around(points).grown(half);
  return {b, [pts = std::move(points), half](vec2 p) {
            float d2 = 1e18f;
            for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
              const vec2 e = pts[i + 1] - pts[i];
              const vec2 w = p - pts[i];
              const float len2 = glm::dot(e, e);
              const float t = len2 > 0.0f ? std::clamp(glm::dot(w, e) / len2, 0.0f, 1.0f) : 0.0f;
              const vec2 off = w - e * t;
              d2 = std::min(d2, glm::dot(off, off));
            }
            // One point has no segment to measure, so it becomes a dot of the stroke's width.
            if (pts.size() == 1) d2 = glm::dot(p - pts[0], p - pts[0]);
            return std::sqrt(d2) - half;
          }};
}

Shape unite(Shape a, Shape b) {
  return {Bounds::hull(a.bounds, b.bounds),
          [a, b](vec2 p) { return std::min(a.distance(p), b.distance(p)); }};
}

Shape unite(std::vector<Shape> shapes) {
  if (shapes.empty()) return {Bounds{}, [](vec2) { return 1e9f; }};
  Bounds b = shapes.front().bounds;
  for (const Shape& s : shapes) b = Bounds::hull(b, s.bounds);
  return {b, [list = std::move(shapes)](vec2 p) {
            float d = 1e9f;
            for (const Shape& s : list) d = std::min(d, s.distance(p));
            return d;
          }};
}

Shape subtract(Shape from, Shape cut) {
  // Cutting cannot enlarge a shape, so its box stays. A point 5 inside `from` and 2 inside `cut`
  // gives max(-5, 2) = 2, outside.
  return {from.bounds,
          [from, cut](vec2 p) { return std::max(from.distance(p), -cut.distance(p)); }};
}

Shape intersect(Shape a, Shape b) {
  const Bounds box{glm::max(a.bounds.min, b.bounds.min), glm::min(a.bounds.max, b.bounds.max)};
  return {box, [a, b](vec2 p) { return std::max(a.distance(p), b.distance(p)); }};
}

Shape outline(Shape s, float width) {
  return {s.bounds.grown(width * 0.5f),
          [s, half = width * 0.5f](vec2 p) { return std::abs(s.distance(p)) - half; }};
}

Shape grow(Shape s, float by) {
  // A negative `by` leaves the box as it was, larger than needed but still covering the shape.
  return {s.bounds.grown(std::max(by, 0.0f)), [s, by](vec2 p) { return s.distance(p) - by; }};
}

Shape moved(Shape s, vec2 offset) {
  return {Bounds{s.bounds.min + offset, s.bounds.max + offset},
          [s, offset](vec2 p) { return s.distance(p - offset); }};
}

std::vector<vec2> smooth_curve(const std::vector<vec2>& points, int per_span) {
  std::vector<vec2> out;
  if (points.size() < 2) return points;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    // The end points stand in for their missing neighbours at the first and last spans.
    const vec2 p0 = points[i == 0 ? 0 : i - 1];
    const vec2 p1 = points[i];
    const vec2 p2 = points[i + 1];
    const vec2 p3 = points[std::min(i + 2, points.size() - 1)];
    // t stops short of 1 because the next span starts with that point; only the last point is
    // added separately. Three points at 8 per span give 17.
    for (int k = 0; k < per_span; ++k) {
      const float t = static_cast<float>(k) / static_cast<float>(per_span);
      const float t2 = t * t;
      const float t3 = t2 * t;
      out.push_back(0.5f *
                    ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                     (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3));
    }
  }
  out.push_back(points.back());
  return out;
}

std::vector<vec2> arc(vec2 centre, float radius, float from, float to, int count) {
  std::vector<vec2> out;
  for (int i = 0; i < count; ++i) {
    // Dividing by count - 1 includes both ends, so count must be at least 2; five points from 0 to
    // pi lie pi/4 apart.
    const float a = from + (to - from) * static_cast<float>(i) / static_cast<float>(count - 1);
    out.push_back(centre + radius * vec2(std::cos(a), std::sin(a)));
  }
  return out;
}

std::vector<vec2> star(vec2 centre, float outer, float inner, int count) {
  std::vector<vec2> out;
  const float step = std::numbers::pi_v<float> / static_cast<float>(count);
  for (int i = 0; i < 2 * count; ++i) {
    // With y down, -pi/2 points up. A count of 5 makes ten points 36 degrees apart, alternating
    // outer and inner.
    const float a = -std::numbers::pi_v<float> / 2.0f + step * static_cast<float>(i);
    const float r = i % 2 == 0 ? outer : inner;
    out.push_back(centre + r * vec2(std::cos(a), std::sin(a)));
  }
  return out;
}

}  // namespace assetgen
