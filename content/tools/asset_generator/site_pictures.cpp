/*
 * Paints two street-level scenes as flat shapes on a canvas and returns each as a PNG with its
 * path and description. Scene points are given in metres and projected by one fixed pinhole view,
 * which also supplies the scale for sizes at a given distance. There is no depth test: what is
 * drawn later covers what is there, so the order of the draw calls runs roughly from far to near
 * and is part of the picture. Each scene seeds its own random generator, and adding, dropping or
 * reordering a draw from it changes whatever is drawn from it afterwards.
 */
#include "content/tools/asset_generator/site_pictures.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <glm/vec3.hpp>
#include <numbers>

#include "content/tools/asset_generator/canvas.hpp"
#include "content/tools/asset_generator/random.hpp"

namespace assetgen {
namespace {

// Drawn in units of a 720x1280 view and written at the phone's 1080x1920, the size the
// backdrop covers the screen at, so it is shown pixel for pixel.
constexpr int width = 720;
constexpr int height = 1280;
constexpr float zoom = 1.5f;
constexpr float eye = 1.6f;
constexpr float pi = std::numbers::pi_v<float>;

// Where a point in metres (x right, y up from the ground, z ahead) lands on the picture.
struct View {
  // Half the height over tan(30 degrees) gives a vertical field of view of 60 degrees: 640 / 0.577
  // is about 1109 units.
  float focal = static_cast<float>(height) * 0.5f / std::tan(pi / 6.0f);
  vec2 centre{width * 0.5f, height * 0.5f};

  // Perspective divides by z, so z must be above zero. Screen y grows downward, hence eye - y:
  // ground at z = 11 lands at 640 + 1109 * 1.6 / 11, about 801, while points above eye height land
  // above the horizon. Ground nearer than about 2.8 m falls below the picture's bottom edge.
  vec2 at(float x, float y, float z) const {
    return {centre.x + focal * x / z, centre.y + focal * (eye - y) / z};
  }
  float horizon() const { return centre.y; }
  // Picture units per metre at distance z: about 101 at 11 m and 16 at 70 m. Multiplying by it
  // sizes details that are drawn flat, facing the viewer.
  float scale(float z) const { return focal / z; }
};

// Straight edges stay straight in perspective, so projecting the corners is enough. List them in
// order around the outline: a crossed order makes the polygon overlap itself, and its even-odd
// rule then gives a bow tie.
Shape quad(const View& v, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
  return polygon(
      {v.at(a.x, a.y, a.z), v.at(b.x, b.y, b.z), v.at(c.x, c.y, c.z), v.at(d.x, d.y, d.z)});
}

// A wall in the plane x = const, from z0 to z1, y0 to y1.
Shape side_wall(const View& v, float x, float z0, float z1, float y0, float y1) {
  return quad(v, {x, y0, z0}, {x, y0, z1}, {x, y1, z1}, {x, y1, z0});
}

void sky(Canvas& c, const View& v, Color top, Color bottom) {
  c.fill(linear_gradient({0, 0}, {0, v.horizon()}, top, bottom));
}

void cloud(Canvas& c, vec2 at, float size, float alpha) {
  const Color white = rgb(0xffffff, alpha);
  const Shape puff = unite({ellipse(at, {size, size * 0.42f}),
                            circle(at + vec2(-size * 0.35f, -size * 0.2f), size * 0.38f),
                            circle(at + vec2(size * 0.2f, -size * 0.32f), size * 0.45f),
                            circle(at + vec2(size * 0.6f, -size * 0.05f), size * 0.3f)});
  // The bluish copy, shifted down by 8% of the size, goes first so that it shows only as a shaded
  // rim under the white.
  c.draw(moved(puff, {0, size * 0.08f}), rgb(0xc8d8e8, alpha * 0.7f), 3.0f);
  c.draw(puff, white, 2.0f);
}

void gull(Canvas& c, vec2 at, float size) {
  c.draw(stroke({at + vec2(-size, -size * 0.3f), at + vec2(-size * 0.45f, -size * 0.45f), at,
                 at + vec2(size * 0.45f, -size * 0.45f), at + vec2(size, -size * 0.3f)},
                size * 0.18f),
         rgb(0x3d4a56));
}

// Paving in perspective: joints along z and across, from z_near to z_far, x within reach.
void paving(Canvas& c, const View& v, float z_near, float z_far, float x_reach, float slab,
            Color joint) {
  // The 0.01 absorbs rounding from the repeated addition, which could otherwise drop the last
  // joint: a reach of 14.4 with slabs of 1.2 gives 25 joints. The slab size must be positive or
  // neither loop ends.
  for (float x = -x_reach; x <= x_reach + 0.01f; x += slab) {
    // A stroke has one width along its whole length, so these joints take theirs from the near
    // end.
    c.draw(segment(v.at(x, 0, z_near), v.at(x, 0, z_far), std::max(1.0f, v.scale(z_near) * 0.006f)),
           joint);
  }
  for (float z = z_near; z <= z_far; z += slab) {
    // Joints across the view can thin with distance, but not below 0.8 units, which they reach at
    // about 8.3 m.
    const float w = std::max(0.8f, v.scale(z) * 0.006f);
    c.draw(segment(v.at(-x_reach, 0, z), v.at(x_reach, 0, z), w), joint);
  }
}

// Measures are in metres times s, the scale at the post's own distance, so the same lamp can stand
// anywhere. The translucent glow is drawn before the lantern and its cap, which stay crisp on top
// of it.
void lamp_post(Canvas& c, const View& v, float x, float z) {
  const float s = v.scale(z);
  const vec2 base = v.at(x, 0, z);
  const vec2 top = v.at(x, 3.6f, z);
  c.draw(segment(base, top, s * 0.1f), rgb(0x2f3b45));
  c.draw(rounded_rect(base + vec2(-s * 0.14f, -s * 0.3f), base + vec2(s * 0.14f, 0), s * 0.04f),
         rgb(0x2f3b45));
  c.draw(circle(top + vec2(0, -s * 0.25f), s * 0.5f), rgb(0xfff3c4, 0.25f), s * 0.3f);
  c.draw(rounded_rect(top + vec2(-s * 0.17f, -s * 0.45f), top + vec2(s * 0.17f, 0), s * 0.05f),
         rgb(0xfbe7a1));
  c.draw(polygon({top + vec2(-s * 0.24f, -s * 0.45f), top + vec2(s * 0.24f, -s * 0.45f),
                  top + vec2(0, -s * 0.66f)}),
         rgb(0x2f3b45));
}

// A row of town houses along the plane x = const, their fronts facing the middle.
void house_row(Canvas& c, const View& v, float x, float z0, float z1, Random& random,
               const std::vector<Color>& colours) {
  struct House {
    float z0, z1, h;
    Color colour;
  };
  // Minus one for a row left of the viewer, plus one for a row on the right: adding it to x goes
  // back into the houses, subtracting it comes out over the street.
  const float away = x < 0.0f ? -1.0f : 1.0f;  // from the street to the back of the houses
  std::vector<House> houses;
  // Houses are 4.5 to 6.5 m wide and laid end to end, the last one cut off at z1. A row from 13 to
  // 90 therefore holds 12 to 18 of them.
  for (float z = z0; z < z1;) {
    const float w = random.range(4.5f, 6.5f);
    // Braces fix the evaluation order from left to right, so the height is drawn before the colour
    // on any compiler. The colour list must not be empty, since below() needs a positive count.
    houses.push_back(
        {z, std::min(z + w, z1), random.range(9.0f, 13.0f),
         colours[static_cast<std::size_t>(random.below(static_cast<int>(colours.size())))]});
    z += w;
  }
  // Far houses first, so near ones cover them.
  for (auto it = houses.rbegin(); it != houses.rend(); ++it) {
    const House& h = *it;
    c.draw(side_wall(v, x, h.z0, h.z1, 0, h.h), h.colour);
    // Roof: a slope seen edge on, darker.
    c.draw(quad(v, {x, h.h, h.z0}, {x, h.h, h.z1}, {x + away * 3.0f, h.h + 2.4f, h.z1},
                {x + away * 3.0f, h.h + 2.4f, h.z0}),
           rgb(0x9a5443));
    c.draw(segment(v.at(x, h.h, h.z0), v.at(x, h.h, h.z1), std::max(1.0f, v.scale(h.z0) * 0.12f)),
           darker(h.colour, 0.25f));
    const float depth = h.z1 - h.z0;
    for (int floor = 0; floor < 3; ++floor) {
      const float y = 3.2f + static_cast<float>(floor) * 2.9f;
      // Storeys start at 3.2, 6.1 and 9.0 m, and a window needs its 1.6 m plus half a metre under
      // the eaves. Houses are at least 9 m high, so two rows always fit; the third needs 11.1 m.
      if (y + 1.6f > h.h - 0.5f) break;
      for (int w = 0; w < 2; ++w) {
        // The two windows span 20 to 42% and 65 to 87% of the front, so they follow the width of
        // the house.
        const float za = h.z0 + depth * (0.2f + 0.45f * static_cast<float>(w));
        const float zb = za + depth * 0.22f;
        c.draw(side_wall(v, x, za, zb, y, y + 1.6f), rgb(0x3b4f63));
        c.draw(side_wall(v, x, za, za + (zb - za) * 0.45f, y + 0.05f, y + 1.55f), rgb(0x5d7a93));
        // The sill stands 3 cm out towards the street and reaches 15 cm past the window on both
        // sides.
        c.draw(side_wall(v, x - away * 0.03f, za - 0.15f, zb + 0.15f, y - 0.25f, y), rgb(0xf4efe6));
      }
    }
    // A shop front or a door at street level.
    const float za = h.z0 + depth * 0.25f;
    const float zb = h.z0 + depth * 0.75f;
    c.draw(side_wall(v, x, za, zb, 0, 2.4f), darker(h.colour, 0.55f));
    // An awning sloping from 2.7 m at the wall to 2.3 m at 0.7 m out, just overlapping the top of
    // the 2.4 m front. Its colour takes one random number per house in this far-to-near loop,
    // after all the sizes have been drawn.
    c.draw(quad(v, {x, 2.7f, za}, {x, 2.7f, zb}, {x - away * 0.7f, 2.3f, zb},
                {x - away * 0.7f, 2.3f, za}),
           random.unit() < 0.5f ? rgb(0xd64545) : rgb(0x2a9d8f));
    // The gap between houses.
    c.draw(segment(v.at(x, 0, h.z0), v.at(x, h.h, h.z0), std::max(1.0f, v.scale(h.z0) * 0.06f)),
           darker(h.colour, 0.2f));
  }
}

}  // namespace

GeneratedFile draw_harbour_site() {
  const View v;
  // The fixed seed makes the glints and houses come out the same on every run.
  Random random(7031);
  Canvas c(width, height, zoom, {});
  sky(c, v, rgb(0x6fb1e3), rgb(0xe3eff5));
  c.draw(circle({560, 220}, 140), rgb(0xfff6d6, 0.35f), 120.0f);
  c.draw(circle({560, 220}, 34), rgb(0xfff9e6));
  cloud(c, {170, 190}, 110, 0.95f);
  cloud(c, {520, 360}, 80, 0.9f);
  cloud(c, {330, 90}, 60, 0.8f);
  for (vec2 g : {vec2(250, 300), vec2(300, 270), vec2(420, 210)}) gull(c, g, 14);

  // The far shore, the sea with its glints, a lighthouse on the breakwater.
  const float horizon = v.horizon();
  // Both shorelines are in picture units, not metres. They end 2 units below the horizon so that
  // the sea, painted next from the horizon down, trims their feet to a clean line.
  c.draw(polygon(smooth_curve({{-10, horizon + 2},
                               {-10, horizon - 40},
                               {120, horizon - 62},
                               {240, horizon - 30},
                               {330, horizon - 22},
                               {420, horizon - 8},
                               {480, horizon + 2}},
                              8)),
         rgb(0x8fb3a5));
  c.draw(polygon(smooth_curve({{-10, horizon + 2},
                               {-10, horizon - 18},
                               {90, horizon - 26},
                               {200, horizon - 12},
                               {300, horizon + 2}},
                              8)),
         rgb(0x6f9a8a));
  c.draw(rect({0, horizon}, {width, height}),
         linear_gradient({0, horizon}, {0, horizon + 360}, rgb(0x5aa6cf), rgb(0x2f7aa8)));
  for (int i = 0; i < 90; ++i) {
    // Starts at 12 m, just beyond the quay's edge at 11, so no glint is spent on water the quay
    // will cover.
    const float z = random.range(12.0f, 300.0f);
    const vec2 p = v.at(random.range(-40, 40), 0, z);
    const float len = v.scale(z) * random.range(0.6f, 1.6f);
    // Thickness follows distance down to a minimum of 1 unit, which applies beyond about 55 m.
    c.draw(segment(p, p + vec2(len, 0), std::max(1.0f, v.scale(z) * 0.05f)), rgb(0xdff1fb, 0.55f));
  }
  const vec2 breakwater_a = v.at(6, 0.8f, 70);
  const vec2 breakwater_b = v.at(40, 0.8f, 70);
  c.draw(rect(breakwater_a + vec2(0, -2), {breakwater_b.x, breakwater_b.y + 3}), rgb(0x9c9486));
  // From here the lighthouse is built in metres times ls, upward as negative y: the tower to 9 m,
  // the lantern to 10.4 and the roof to 11.6.
  const float ls = v.scale(70);
  const vec2 lighthouse = v.at(12, 0.8f, 70);
  c.draw(polygon({lighthouse + vec2(-ls * 0.9f, 0), lighthouse + vec2(ls * 0.9f, 0),
                  lighthouse + vec2(ls * 0.6f, -ls * 9), lighthouse + vec2(-ls * 0.6f, -ls * 9)}),
         rgb(0xffffff));
  for (int band = 0; band < 2; ++band) {
    const float y0 = -ls * (2.0f + 3.0f * static_cast<float>(band));
    c.draw(polygon({lighthouse + vec2(-ls * 0.82f, y0), lighthouse + vec2(ls * 0.82f, y0),
                    lighthouse + vec2(ls * 0.76f, y0 - ls * 1.5f),
                    lighthouse + vec2(-ls * 0.76f, y0 - ls * 1.5f)}),
           rgb(0xd64545));
  }
  c.draw(rect(lighthouse + vec2(-ls * 0.8f, -ls * 10.4f), lighthouse + vec2(ls * 0.8f, -ls * 9)),
         rgb(0xffe08a));
  c.draw(polygon({lighthouse + vec2(-ls, -ls * 10.4f), lighthouse + vec2(ls, -ls * 10.4f),
                  lighthouse + vec2(0, -ls * 11.6f)}),
         rgb(0xd64545));
  // A sailing boat out at sea.
  const vec2 sail = v.at(-9, 0, 45);
  const float ss = v.scale(45);
  c.draw(polygon({sail + vec2(-ss * 2.2f, 0), sail + vec2(ss * 2.2f, 0),
                  sail + vec2(ss * 1.6f, ss * 0.7f), sail + vec2(-ss * 1.6f, ss * 0.7f)}),
         rgb(0x27405a));
  c.draw(polygon({sail + vec2(ss * 0.1f, -ss * 0.2f), sail + vec2(ss * 0.1f, -ss * 5.5f),
                  sail + vec2(ss * 2.0f, -ss * 0.2f)}),
         rgb(0xfdfbf4));
  c.draw(polygon({sail + vec2(-ss * 0.1f, -ss * 0.2f), sail + vec2(-ss * 0.1f, -ss * 4.5f),
                  sail + vec2(-ss * 1.5f, -ss * 0.2f)}),
         rgb(0xf1e4c8));

  // The wharf running out to sea on the left, its houses, and the quay in front up to its edge.
  const float edge = 11.0f;
  const float wharf = -2.6f;
  const Color stone = rgb(0xcbc1ae);
  const Color wall = rgb(0x8c826f);
  c.draw(quad(v, {-60, 0, edge}, {wharf, 0, edge}, {wharf, 0, 400}, {-60, 0, 400}), stone);
  c.draw(quad(v, {wharf, 0, edge}, {wharf, 0, 400}, {wharf, -1.0f, 400}, {wharf, -1.0f, edge}),
         wall);
  c.draw(quad(v, {wharf, -1.0f, edge}, {wharf, -1.0f, 400}, {wharf + 1.5f, -1.0f, 400},
              {wharf + 1.5f, -1.0f, edge}),
         rgb(0x1f5378, 0.35f), 4.0f);
  house_row(
      c, v, -4.6f, 13.0f, 90.0f, random,
      {rgb(0xf2c57c), rgb(0xe88d67), rgb(0x9cc5c0), rgb(0xf3e3c3), rgb(0xd9a5b3), rgb(0x8fb8de)});
  // Must follow the wharf: at z = 11 the foot of its wall projects to about y = 902, below the
  // quay's edge at 801, and this quad hides that part. Its near side at 2 m lies past the bottom
  // of the picture, so no gap shows there.
  c.draw(quad(v, {-60, 0, 2.0f}, {60, 0, 2.0f}, {60, 0, edge}, {-60, 0, edge}),
         linear_gradient(v.at(0, 0, edge), {0, static_cast<float>(height)}, rgb(0xd3cab8),
                         rgb(0xb7ab95)));
  paving(c, v, 2.4f, edge, 14.4f, 1.2f, rgb(0x9f937c, 0.45f));
  // The edge stones come after the paving so that the joints do not run across them.
  c.draw(quad(v, {-60, 0.02f, edge - 0.55f}, {60, 0.02f, edge - 0.55f}, {60, 0.02f, edge},
              {-60, 0.02f, edge}),
         rgb(0xe6dfd0));
  // Bollards along the edge with a chain between them, a coil of rope.
  const float bz = edge - 0.3f;
  for (float x : {-3.5f, 0.5f, 4.5f}) {
    const float s = v.scale(bz);
    const vec2 b = v.at(x, 0, bz);
    c.draw(ellipse(b + vec2(s * 0.12f, s * 0.02f), {s * 0.36f, s * 0.1f}), rgb(0x40382c, 0.3f),
           3.0f);
    c.draw(rounded_rect(b + vec2(-s * 0.2f, -s * 0.6f), b + vec2(s * 0.2f, 0), s * 0.06f),
           rgb(0x2f3b45));
    c.draw(ellipse(b + vec2(0, -s * 0.62f), {s * 0.27f, s * 0.09f}), rgb(0x4a5966));
  }
  // Posts stand 4 m apart, so each chain starts at one and ends at x + 4, the next; the last post
  // starts none. The middle point hangs at 0.22 m against 0.45 at the ends.
  for (float x : {-3.5f, 0.5f}) {
    c.draw(
        stroke(smooth_curve(
                   {v.at(x, 0.45f, bz), v.at(x + 2.0f, 0.22f, bz), v.at(x + 4.0f, 0.45f, bz)}, 8),
               3.0f),
        rgb(0x3c4650));
  }
  const float cz = 5.6f;
  const vec2 coil = v.at(1.3f, 0, cz);
  const float cs = v.scale(cz);
  c.draw(ellipse(coil + vec2(cs * 0.06f, cs * 0.04f), {cs * 0.62f, cs * 0.22f}),
         rgb(0x40382c, 0.25f), 4.0f);
  // Each turn of rope is 0.1 m smaller in radius than the one before and sits 3 cm higher, drawn
  // over it, which piles the flat rings into a coil.
  for (int r = 0; r < 4; ++r) {
    c.draw(outline(ellipse(coil + vec2(0, -cs * 0.03f * static_cast<float>(r)),
                           {cs * (0.55f - 0.1f * static_cast<float>(r)),
                            cs * (0.2f - 0.035f * static_cast<float>(r))}),
                   cs * 0.06f),
           rgb(0xc9a66b));
  }
  lamp_post(c, v, -2.1f, 7.0f);
  return {"images/site_old_harbour.png", c.png(false),
          "AR backdrop at the old harbour: the quay, its houses and the sea, from eye height",
          fmt::format("{}x{}", c.width(), c.height())};
}

GeneratedFile draw_cathedral_site() {
  const View v;
  Random random(4417);
  Canvas c(width, height, zoom, {});
  sky(c, v, rgb(0x7ab6e0), rgb(0xf0eee6));
  cloud(c, {600, 150}, 90, 0.9f);
  cloud(c, {90, 330}, 70, 0.85f);

  // The facade, 55 m ahead: two towers with spires, the gable, the rose window, three portals.
  const float fz = 62.0f;
  // The whole front lies in one plane, so a single scale, about 17.9 units per metre, serves all
  // its details.
  const float s = v.scale(fz);
  const auto at = [&](float x, float y) { return v.at(x, y, fz); };
  // Takes metres with y upward; the two heights swap places because rect wants its top left corner
  // first. Expects x0 < x1 and y0 < y1.
  const auto box = [&](float x0, float x1, float y0, float y1) {
    return rect(at(x0, y1), at(x1, y0));
  };
  // A pointed arch: two circles as wide as the opening, each centred on the opposite springing
  // point, meet at 0.87 of the width above the springing. The main door, 5.2 m wide and springing
  // at 5.6, peaks at about 10.1 m. The second box cuts away the part of the lens below the
  // springing.
  const auto arch = [&](float x0, float x1, float y0, float spring) {
    const float w = x1 - x0;
    const Shape lens = intersect(circle(at(x1, spring), w * s), circle(at(x0, spring), w * s));
    return unite(box(x0, x1, y0, spring), intersect(lens, box(x0, x1, spring, spring + w)));
  };
  const Color stone = rgb(0xeae1cc);
  const Color shade = rgb(0xd3c6a9);
  const Color deep = rgb(0xb6a788);
  const Color slate = rgb(0x66768a);
  const Color glass = rgb(0x34508f);

  // Spires start at 26.5 m and the towers, drawn later, rise to 27, which hides the joint between
  // them. The darker right half gives each spire a shaded side.
  for (float x : {-8.0f, 8.0f}) {
    c.draw(polygon({at(x - 2.8f, 26.5f), at(x + 2.8f, 26.5f), at(x, 35.5f)}), slate);
    c.draw(polygon({at(x, 26.5f), at(x + 2.8f, 26.5f), at(x, 35.5f)}), darker(slate, 0.15f));
    c.draw(segment(at(x, 35.5f), at(x, 37.0f), s * 0.18f), rgb(0xd9b45a));
    c.draw(segment(at(x - 0.45f, 36.5f), at(x + 0.45f, 36.5f), s * 0.18f), rgb(0xd9b45a));
  }
  c.draw(polygon({at(-5.2f, 18.5f), at(5.2f, 18.5f), at(0, 25.5f)}), shade);
  c.draw(polygon({at(-4.2f, 18.5f), at(4.2f, 18.5f), at(0, 23.8f)}), stone);
  c.draw(box(-11.0f, 11.0f, 0, 18.5f), stone);
  for (float x0 : {-11.0f, 5.0f}) c.draw(box(x0, x0 + 6.0f, 0, 27.0f), stone);
  for (float x : {-11.0f, -5.0f, 5.0f, 11.0f}) c.draw(box(x - 0.45f, x + 0.45f, 0, 26.0f), shade);
  for (float x0 : {-11.3f, 4.7f}) {
    c.draw(box(x0, x0 + 6.6f, 26.2f, 27.0f), shade);
    // Six battlements 0.6 m wide at a pitch of 1.1 fill the 6.6 m cornice.
    for (int k = 0; k < 6; ++k) {
      c.draw(box(x0 + 0.2f + static_cast<float>(k) * 1.1f, x0 + 0.8f + static_cast<float>(k) * 1.1f,
                 27.0f, 27.7f),
             shade);
    }
  }
  c.draw(box(-11.0f, 11.0f, 10.2f, 11.4f), shade);
  // Sixteen arches at a pitch of 1.36 m run from -10.2 to 11.0, where the facade ends.
  for (int k = 0; k < 16; ++k) {
    const float x = -10.2f + static_cast<float>(k) * 1.36f;
    c.draw(arch(x, x + 0.8f, 10.35f, 10.9f), deep);
  }
  // Lancet windows in the towers.
  for (float x : {-9.2f, -6.8f, 6.8f, 9.2f}) {
    c.draw(arch(x - 0.65f, x + 0.65f, 15.0f, 22.5f), deep);
    c.draw(arch(x - 0.45f, x + 0.45f, 15.3f, 22.4f), rgb(0x2c3f63));
  }
  // The rose window.
  const vec2 rose = at(0, 14.6f);
  c.draw(circle(rose, 3.4f * s), deep);
  c.draw(circle(rose, 3.0f * s), glass);
  // One roundel and one spoke every 30 degrees, the spoke crossing its roundel. The rings and the
  // centre disc come after the loop so that they cover the spokes' ends.
  for (int k = 0; k < 12; ++k) {
    const float a = static_cast<float>(k) / 12.0f * 2.0f * pi;
    const vec2 d{std::cos(a), std::sin(a)};
    c.draw(circle(rose + d * (2.1f * s), 0.45f * s), k % 2 == 0 ? rgb(0xc8463d) : rgb(0xe8b84a));
    c.draw(segment(rose + d * (0.7f * s), rose + d * (3.0f * s), 0.16f * s), stone);
  }
  c.draw(outline(circle(rose, 1.5f * s), 0.18f * s), stone);
  c.draw(circle(rose, 0.6f * s), rgb(0xe8b84a));
  c.draw(outline(circle(rose, 3.0f * s), 0.25f * s), stone);
  // Portals: deep arches stepping in, dark doors.
  const struct {
    float x0, x1, spring;
  } portals[] = {{-2.6f, 2.6f, 5.6f}, {-9.4f, -6.6f, 4.2f}, {6.6f, 9.4f, 4.2f}};
  // Three nested arches, largest first, each 0.3 m narrower per side, leave two stepped borders
  // around the door.
  for (const auto& p : portals) {
    c.draw(arch(p.x0 - 0.6f, p.x1 + 0.6f, 0, p.spring), shade);
    c.draw(arch(p.x0 - 0.3f, p.x1 + 0.3f, 0, p.spring), deep);
    c.draw(arch(p.x0, p.x1, 0, p.spring), rgb(0x5a3f2c));
    const float mid = (p.x0 + p.x1) * 0.5f;
    c.draw(segment(at(mid, 0), at(mid, p.spring), 0.12f * s), rgb(0x3f2b1e));
  }
  // Steps in front of the portals.
  for (int k = 0; k < 3; ++k) {
    // Each step is 0.6 m nearer and 0.15 m lower than the last: the third spans 0.15 to 0 m at z =
    // 60.2, exactly where the square begins.
    const float z = fz - 0.6f - 0.6f * static_cast<float>(k);
    c.draw(quad(v, {-11.5f, 0.45f - 0.15f * static_cast<float>(k), z},
                {11.5f, 0.45f - 0.15f * static_cast<float>(k), z},
                {11.5f, 0.3f - 0.15f * static_cast<float>(k), z},
                {-11.5f, 0.3f - 0.15f * static_cast<float>(k), z}),
           k % 2 == 0 ? shade : stone);
  }

  // The square: stone slabs with a darker walk to the portal, town houses down both sides.
  c.draw(quad(v, {-60, 0, 2.0f}, {60, 0, 2.0f}, {60, 0, fz - 1.8f}, {-60, 0, fz - 1.8f}),
         linear_gradient(v.at(0, 0, fz), {0, static_cast<float>(height)}, rgb(0xe0d6c3),
                         rgb(0xc7baa3)));
  paving(c, v, 2.4f, fz - 1.8f, 16.8f, 2.4f, rgb(0xa89a80, 0.45f));
  // A ring of darker slabs in the middle of the square.
  for (int k = 0; k < 48; ++k) {
    const float a0 = static_cast<float>(k) / 48.0f * 2.0f * pi;
    // Each slab takes 80% of its 7.5 degree share, 6 degrees, leaving a 1.5 degree gap before the
    // next.
    const float a1 = a0 + 2.0f * pi / 48.0f * 0.8f;
    const float r0 = 4.0f;
    const float r1 = 4.8f;
    const float z0 = 20.0f;
    c.draw(quad(v, {r0 * std::cos(a0), 0, z0 + r0 * std::sin(a0)},
                {r1 * std::cos(a0), 0, z0 + r1 * std::sin(a0)},
                {r1 * std::cos(a1), 0, z0 + r1 * std::sin(a1)},
                {r0 * std::cos(a1), 0, z0 + r0 * std::sin(a1)}),
           rgb(0xb3a58b));
  }
  // Both rows share one generator, so the right row depends on how many numbers the left one used.
  // At x = 15 a front enters the picture only beyond about 46 m, yet the nearer houses still draw
  // their numbers; moving the start therefore changes the visible ones too.
  for (float side : {-1.0f, 1.0f}) {
    house_row(
        c, v, side * 15.0f, 4.0f, fz + 4.0f, random,
        {rgb(0xf0d9a8), rgb(0xe2a77f), rgb(0xc9d6c2), rgb(0xf5ead5), rgb(0xd6b8a8), rgb(0xb9cbe0)});
  }
  // Trees and lamps along the square.
  for (float z : {36.0f, 24.0f, 14.0f}) {
    for (float side : {-1.0f, 1.0f}) {
      const float ts = v.scale(z);
      const vec2 base = v.at(side * 7.0f, 0, z);
      c.draw(ellipse(base + vec2(ts * 0.3f, 0), {ts * 1.4f, ts * 0.3f}), rgb(0x4a4030, 0.25f),
             ts * 0.3f);
      // The trunk stops at 2.6 m, inside the crown, which reaches down to 2.3 m and is drawn over
      // it.
      c.draw(segment(base, v.at(side * 7.0f, 2.6f, z), ts * 0.22f), rgb(0x6b4c35));
      const vec2 crown = v.at(side * 7.0f, 3.8f, z);
      c.draw(circle(crown + vec2(ts * 0.25f, ts * 0.2f), ts * 1.6f), rgb(0x3d7a45));
      c.draw(circle(crown, ts * 1.5f), rgb(0x5a9e55));
      c.draw(circle(crown + vec2(-ts * 0.5f, -ts * 0.5f), ts * 0.8f), rgb(0x77b86a));
    }
  }
  for (float side : {-1.0f, 1.0f}) lamp_post(c, v, side * 3.4f, 12.0f);
  return {"images/site_cathedral.png", c.png(false),
          "AR backdrop at the cathedral: the square and the west front, from eye height",
          fmt::format("{}x{}", c.width(), c.height())};
}

}  // namespace assetgen
