/*
 * Paints the town map in layers, where each later layer covers the earlier ones: houses, streets,
 * avenues, water, bridges, landmarks and finally the compass and scale bar. The pins are first
 * turned into a layout of landmark positions, and coast, river, avenues and buildings are then
 * placed by offsets from those positions, so moving a pin moves what belongs to it. Shapes are
 * signed distances, negative inside, which also serve to keep houses, trees and waves off
 * unsuitable ground. One random generator with a fixed seed runs through the whole drawing, so
 * adding or removing a draw changes all the scatter after it.
 */
#include "content/tools/asset_generator/map_image.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <glm/geometric.hpp>
#include <numbers>
#include <string>

#include "content/tools/asset_generator/canvas.hpp"
#include "content/tools/asset_generator/random.hpp"

namespace assetgen {
namespace {

constexpr float pi = std::numbers::pi_v<float>;

// Most colours with an edge partner are used in pairs: the edge is painted first and slightly
// larger, and the fill on top leaves a thin border of it.
const Color land = rgb(0xf1ece1);
const Color house = rgb(0xe3d9c7);
const Color house_edge = rgb(0xd2c5ae);
const Color street = rgb(0xffffff);
const Color street_edge = rgb(0xd9d0bf);
const Color avenue = rgb(0xfff6d8);
const Color avenue_edge = rgb(0xe0c98a);
const Color water = rgb(0x8fcbe8);
const Color deep_water = rgb(0x5fa8d6);
const Color sand = rgb(0xf2e0b0);
const Color quay = rgb(0xcbc3b4);
const Color grass = rgb(0xa8d68f);
const Color grass_edge = rgb(0x8cc173);
const Color plaza = rgb(0xe9dcc3);
const Color roof = rgb(0xb8644b);
const Color roof_dark = rgb(0x94503c);

// Only the pin is lowercased, so the word must be given in lower case. It may match anywhere
// inside the name.
bool names(const std::string& pin, const char* word) {
  std::string lower;
  for (char c : pin) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find(word) != std::string::npos;
}

// Positions are in drawing units with y down. The defaults suit a 768 by 1024 picture and hold for
// landmarks that no pin names.
struct Layout {
  vec2 size;
  vec2 harbour{205, 297};
  vec2 cathedral{486, 604};
  vec2 park{614, 886};
  std::vector<vec2> fountains;
  std::vector<vec2> others;
};

Layout layout_of(const AuthoredMap& map) {
  Layout l;
  const glm::ivec2 px = map_picture_size(map);
  l.size = vec2(px);
  // Without pins the landmarks keep their places, scaled to the picture.
  const vec2 scale = l.size / vec2(768.0f, 1024.0f);
  // On a 768 by 512 picture the default harbour moves from (205, 297) to (205, 148.5). Scaling
  // comes before the pins are read, because pin positions are already in picture units.
  l.harbour *= scale;
  l.cathedral *= scale;
  l.park *= scale;
  for (const MapPin& pin : map.pins) {
    const vec2 at = map_to_picture(map, pin.tip);
    // The first matching test decides, so a pin called "Harbour fountain" sets the harbour and
    // adds no fountain. If several pins name a harbour, cathedral or park, the last one wins,
    // while fountains and other pins are all collected.
    if (names(pin.name, "harbour") || names(pin.name, "harbor") || names(pin.name, "port")) {
      l.harbour = at;
    } else if (names(pin.name, "cathedral") || names(pin.name, "church")) {
      l.cathedral = at;
    } else if (names(pin.name, "park") || names(pin.name, "garden")) {
      l.park = at;
    } else if (names(pin.name, "fountain")) {
      l.fountains.push_back(at);
    } else {
      l.others.push_back(at);
    }
  }
  return l;
}

std::vector<vec2> shifted(std::vector<vec2> points, vec2 by) {
  for (vec2& p : points) p += by;
  return points;
}

// The coast runs from the top edge down to the left edge, west of the harbour.
std::vector<vec2> coastline(const Layout& l) {
  // The points below were laid out for a harbour at (205, 297). The whole coast shifts by the
  // harbour's distance from there, so the two keep their relation.
  const vec2 by = l.harbour - vec2(205, 297);
  return smooth_curve(shifted({{430, -20},
                               {392, 55},
                               {340, 118},
                               {292, 168},
                               {236, 212},
                               {176, 238},
                               {128, 272},
                               {100, 332},
                               {78, 402},
                               {50, 482},
                               {24, 560},
                               {-20, 650}},
                              by),
                      6);
}

Shape sea_shape(const Layout& l) {
  std::vector<vec2> pts = coastline(l);
  // Closes the sea beyond the left edge: from the coast's lower end straight out to x = -40, up to
  // the corner, and back to the coast's start. The closing sides stay out of the picture.
  pts.push_back({-40, pts.back().y});
  pts.push_back({-40, -40});
  return polygon(pts);
}

Shape basin_shape(const Layout& l) {
  // The basin reaches further west (110) than east (58) so that it opens into the sea instead of
  // ending as a closed pool.
  return rounded_rect(l.harbour + vec2(-110, -36), l.harbour + vec2(58, 38), 14);
}

std::vector<vec2> river_course(const Layout& l) {
  const vec2 c = l.cathedral;
  const vec2 h = l.harbour;
  // Halfway between the river's point north of the cathedral and its mouth. With the default
  // landmarks this is ((486, 454) + (265, 322)) / 2 = (375.5, 388), and the curve passes 18 above
  // it.
  const vec2 mid = (c + vec2(0, -150) + h + vec2(60, 25)) * 0.5f;
  // The course starts 20 beyond the right edge, so no rounded end shows, and finishes inside the
  // basin, so river and harbour join without a gap.
  return smooth_curve({{l.size.x + 20, c.y - 40},
                       {c.x + 150, c.y - 92},
                       {c.x, c.y - 150},
                       mid + vec2(0, -18),
                       h + vec2(62, 25),
                       h + vec2(20, 0)},
                      10);
}

void draw_tree(Canvas& c, vec2 at, float r) {
  // The shadow falls to the lower right and the highlight sits at the upper left. Boats, church
  // and warehouses cast their shadows the same way, so the light agrees across the map.
  c.draw(circle(at + vec2(r * 0.25f, r * 0.35f), r), rgb(0x3f6b3a, 0.25f), 3.0f);
  c.draw(circle(at, r), rgb(0x5fa85a));
  c.draw(circle(at + vec2(-r * 0.3f, -r * 0.3f), r * 0.55f), rgb(0x7cc26d));
}

void draw_boat(Canvas& c, vec2 at, float angle, float length, Color deck) {
  const float ca = std::cos(angle);
  const float sa = std::sin(angle);
  // Turns a point of the boat's own frame, bow along +x, by the angle and moves it to the boat's
  // position. With y down, a quarter turn points the bow down the picture.
  const auto place = [&](vec2 p) { return at + vec2(ca * p.x - sa * p.y, sa * p.x + ca * p.y); };
  const float w = length * 0.32f;
  std::vector<vec2> hull;
  for (vec2 p :
       {vec2(-length * 0.5f, -w * 0.5f), vec2(length * 0.25f, -w * 0.5f), vec2(length * 0.5f, 0),
        vec2(length * 0.25f, w * 0.5f), vec2(-length * 0.5f, w * 0.5f)}) {
    hull.push_back(place(p));
  }
  c.draw(moved(polygon(hull), {1.5f, 2.0f}), rgb(0x2b5f80, 0.3f), 2.0f);
  c.draw(polygon(hull), rgb(0xffffff));
  c.draw(circle(place({-length * 0.08f, 0}), w * 0.28f), deck);
}

void draw_cathedral(Canvas& c, vec2 at) {
  // Square, then the church: nave west to east, transept, apse, two west towers.
  c.draw(rounded_rect(at + vec2(-92, -62), at + vec2(92, 66), 10), plaza);
  c.draw(outline(rounded_rect(at + vec2(-92, -62), at + vec2(92, 66), 10), 2.0f), rgb(0xd8c7a6));
  const vec2 shadow{3, 4};
  // The parts are joined into one shape so that the half-transparent shadow is laid down once.
  // Separate shadows would darken where the parts overlap.
  const Shape church = unite(
      {rect(at + vec2(-58, -15), at + vec2(40, 15)), rect(at + vec2(14, -40), at + vec2(40, 40)),
       circle(at + vec2(40, 0), 15), rect(at + vec2(-72, -24), at + vec2(-48, -4)),
       rect(at + vec2(-72, 4), at + vec2(-48, 24))});
  c.draw(moved(church, shadow), rgb(0x6d5a43, 0.35f), 4.0f);
  c.draw(church, roof);
  // Roof ridges and the crossing.
  c.draw(segment(at + vec2(-48, 0), at + vec2(50, 0), 2.0f), roof_dark);
  c.draw(segment(at + vec2(27, -38), at + vec2(27, 38), 2.0f), roof_dark);
  c.draw(circle(at + vec2(27, 0), 7), roof_dark);
  c.draw(circle(at + vec2(27, 0), 3.5f), rgb(0xe9c46a));
  for (float y : {-14.0f, 14.0f}) {
    c.draw(rect(at + vec2(-68, y - 6), at + vec2(-52, y + 6)), roof_dark);
    c.draw(circle(at + vec2(-60, y), 3.0f), rgb(0xe9c46a));
  }
  // Trees and benches round the square.
  for (float x : {-80.0f, 80.0f}) {
    for (float y : {-48.0f, 52.0f}) draw_tree(c, at + vec2(x, y), 7.5f);
  }
  c.draw(circle(at + vec2(-10, 46), 8), rgb(0x9ccde8));
  c.draw(outline(circle(at + vec2(-10, 46), 8), 2.0f), rgb(0xc9bb9c));
}

void draw_park(Canvas& c, vec2 at, Random& random) {
  // The first point is repeated at the end to close the curve. The avenues in draw_map end at
  // offsets taken from this outline, so a change here needs the same change there.
  const std::vector<vec2> outline_points =
      smooth_curve({at + vec2(-120, -95), at + vec2(10, -118), at + vec2(128, -88),
                    at + vec2(150, 20), at + vec2(118, 118), at + vec2(-10, 128),
                    at + vec2(-128, 96), at + vec2(-146, -10), at + vec2(-120, -95)},
                   8);
  const Shape park = polygon(outline_points);
  c.draw(grow(park, 3), grass_edge);
  c.draw(park, grass);
  // Paths, a pond, the circle of sculptures at the centre.
  const Color path = rgb(0xf3e9cf);
  c.draw(stroke(smooth_curve({at + vec2(-140, -20), at + vec2(-60, -30), at + vec2(0, 0),
                              at + vec2(70, 40), at + vec2(140, 30)},
                             10),
                6.0f),
         path);
  c.draw(stroke(smooth_curve({at + vec2(-10, -118), at + vec2(-20, -50), at + vec2(0, 0),
                              at + vec2(20, 60), at + vec2(-5, 126)},
                             10),
                6.0f),
         path);
  const vec2 pond = at + vec2(-70, 60);
  c.draw(ellipse(pond, {38, 24}), rgb(0xd7ecf4));
  c.draw(ellipse(pond, {34, 20}), water);
  c.draw(ellipse(pond + vec2(-8, -5), {10, 4}), rgb(0xbfe3f2));
  c.draw(circle(at, 26), path);
  c.draw(outline(circle(at, 26), 2.0f), rgb(0xd9caa5));
  for (int i = 0; i < 6; ++i) {
    // Six sculptures stand 60 degrees apart at radius 18, inside the paved circle of 26. The
    // second one is at about (9, 15.6) from the centre.
    const float a = static_cast<float>(i) / 6.0f * 2.0f * pi;
    const vec2 p = at + 18.0f * vec2(std::cos(a), std::sin(a));
    c.draw(circle(p, 4.0f), rgb(0xb9b2a5));
    c.draw(circle(p + vec2(-0.8f, -0.8f), 2.2f), rgb(0x7d8a93));
  }
  c.draw(circle(at, 6.0f), rgb(0xb9b2a5));
  c.draw(circle(at, 3.5f), rgb(0x6e7f8a));
  // Trees, kept off the paths, the pond and the centre.
  for (int i = 0; i < 70; ++i) {
    // Braces, not a call: the two draws must happen in this order with every compiler.
    const vec2 p = at + vec2{random.range(-135, 140), random.range(-110, 120)};
    // Keeps a tree 10 units inside the park's edge, the largest tree radius, and 40 from the
    // centre, which clears the circle of 26. The ellipse is 10 wider than the pond's rim each way.
    // These are 70 attempts, so fewer trees may appear.
    if (park.distance(p) > -10.0f || glm::length(p - at) < 40.0f ||
        glm::length((p - pond) / vec2(48, 34)) < 1.0f) {
      continue;
    }
    // The two curved paths are approximated by straight lines through the centre, y = 0.3x and x =
    // 0.1y. At 100 to the right of the centre, trees between 16 and 44 below it are dropped.
    if (std::abs(p.y - at.y - 0.3f * (p.x - at.x)) < 14.0f ||
        std::abs(p.x - at.x - 0.1f * (p.y - at.y)) < 14.0f) {
      continue;
    }
    // The radius is drawn only for trees that are kept, so altering a test above also changes the
    // trees that follow and the later random draw in draw_harbour.
    draw_tree(c, p, random.range(6.0f, 10.0f));
  }
}

void draw_harbour(Canvas& c, vec2 at, Random& random) {
  // Boats moored along the basin's quays, a lighthouse at the breakwater's head.
  const Color decks[] = {rgb(0xe76f51), rgb(0x2a9d8f), rgb(0xf4a261), rgb(0x264653)};
  for (int i = 0; i < 5; ++i) {
    // Each boat is 26 long and centred 20 above the harbour point, so it spans -33 to -7 and stays
    // inside the basin, whose upper edge is at -36. The row below faces it from the other quay.
    draw_boat(c, at + vec2(-82.0f + static_cast<float>(i) * 28.0f, -20.0f), pi * 0.5f, 26.0f,
              decks[i % 4]);
  }
  for (int i = 0; i < 3; ++i) {
    draw_boat(c, at + vec2(-62.0f + static_cast<float>(i) * 36.0f, 22.0f), -pi * 0.5f + 0.1f, 26.0f,
              decks[(i + 2) % 4]);
  }
  draw_boat(c, at + vec2(-150, 10), 0.5f + random.range(0.0f, 0.1f), 30.0f, decks[1]);
  draw_boat(c, at + vec2(-190, 90), 1.1f, 26.0f, decks[0]);
  // Warehouses along the south quay.
  for (int i = 0; i < 4; ++i) {
    const vec2 w = at + vec2(-96.0f + static_cast<float>(i) * 30.0f, 50.0f);
    c.draw(moved(rect(w, w + vec2(24, 13)), {2, 3}), rgb(0x6d5a43, 0.3f), 3.0f);
    c.draw(rect(w, w + vec2(24, 13)), i % 2 == 0 ? roof : rgb(0xcf8a5b));
    c.draw(segment(w + vec2(1, 6.5f), w + vec2(23, 6.5f), 1.2f), roof_dark);
  }
  // Must match the last point of the breakwater in draw_map, or the lighthouse would stand off its
  // end.
  const vec2 light = at + vec2(-158, -64);
  c.draw(circle(light + vec2(2, 3), 9), rgb(0x1f4e6b, 0.3f), 3.0f);
  c.draw(circle(light, 9), rgb(0xffffff));
  c.draw(outline(circle(light, 6.0f), 3.0f), rgb(0xd64545));
  c.draw(circle(light, 3.5f), rgb(0xffd166));
}

}  // namespace

glm::ivec2 map_picture_size(const AuthoredMap& map) {
  // A rect of 600 by 800 gives 768 by 1024. A width of zero or less falls back to a square
  // picture, and the clamp bounds the height for very flat or tall rects.
  const float aspect = map.size.x > 0.0f ? map.size.y / map.size.x : 1.0f;
  return {768, std::clamp(static_cast<int>(std::lround(768.0f * aspect)), 256, 1536)};
}

glm::vec2 map_to_picture(const AuthoredMap& map, glm::vec2 point) {
  const vec2 px = vec2(map_picture_size(map));
  // Each axis is scaled by itself, so pins still fit when the height was clamped. In a 600 by 800
  // rect, (300, 200) lands at (384, 1024 - 256) = (384, 768).
  return {point.x / map.size.x * px.x, px.y - point.y / map.size.y * px.y};
}

GeneratedFile draw_map(const AuthoredMap& map) {
  const Layout l = layout_of(map);
  Random random(20261224);
  // The canvas is sized in drawing units and the zoom is passed separately, so everything below is
  // written in units, not pixels.
  Canvas c(static_cast<int>(l.size.x), static_cast<int>(l.size.y), map_picture_zoom, land);

  const Shape sea = sea_shape(l);
  const Shape basin = basin_shape(l);
  const std::vector<vec2> river = river_course(l);
  const Shape river_shape = stroke(river, 22.0f);

  // Houses in blocks, everywhere on land; streets, water and landmarks cover them after.
  for (float y = 6; y < l.size.y; y += 19.0f) {
    for (float x = 6; x < l.size.x; x += 19.0f) {
      const vec2 p{x + random.range(-2, 2), y + random.range(-2, 2)};
      // The random test stands first so that it is drawn for every cell, whatever the sea's shape.
      // About one cell in eight stays empty, and 18 units of clearance exceed a house's largest
      // half diagonal of about 12.
      if (random.unit() < 0.12f || sea.distance(p) < 18.0f) continue;
      const vec2 half{random.range(5.0f, 8.5f), random.range(5.0f, 8.5f)};
      c.draw(rounded_rect(p - half, p + half, 1.5f), house);
      c.draw(outline(rounded_rect(p - half, p + half, 1.5f), 1.0f), house_edge);
    }
  }

  // Side streets: two slightly turned grids, broken where the town thins out.
  for (int pass = 0; pass < 2; ++pass) {
    const float angle = pass == 0 ? 0.18f : 0.18f + pi * 0.5f;
    const vec2 dir{std::cos(angle), std::sin(angle)};
    const vec2 across{-dir.y, dir.x};
    const vec2 centre = l.size * 0.5f;
    // Lines from -900 to 900 across, each 1000 long either way, cover any picture: the largest,
    // 768 by 1536, has a half diagonal of about 859.
    for (float o = -900; o < 900; o += random.range(40.0f, 58.0f)) {
      const vec2 base = centre + across * o;
      std::vector<vec2> line{base - dir * 1000.0f, base + dir * 1000.0f};
      c.draw(stroke(line, 8.0f), street_edge);
      c.draw(stroke(line, 6.0f), street);
    }
  }

  // Avenues joining the landmarks, and a boulevard round the old town.
  const vec2 h = l.harbour;
  const vec2 cat = l.cathedral;
  const vec2 pk = l.park;
  const std::vector<vec2> coast = coastline(l);
  const std::vector<vec2> coast_road = shifted(coast, {24, 18});
  const vec2 west{30, cat.y + 70};
  // Avenue ends lie on the borders of the cathedral square and the park, such as 62 above and 66
  // below the cathedral. Those leaving town run 20 past the picture's edge so that their ends are
  // not seen.
  const std::vector<std::vector<vec2>> avenues{
      coast_road,
      smooth_curve(
          {h + vec2(58, 42), h + vec2(150, 112), cat + vec2(-60, -100), cat + vec2(0, -62)}, 12),
      smooth_curve({{l.size.x * 0.72f, -20},
                    {l.size.x * 0.7f, l.size.y * 0.25f},
                    cat + vec2(40, -110),
                    cat + vec2(20, -62)},
                   12),
      smooth_curve(
          {cat + vec2(60, 66), cat + vec2(90, 170), pk + vec2(-30, -160), pk + vec2(-10, -95)}, 12),
      smooth_curve({west, cat + vec2(-200, 40), cat + vec2(-92, 10)}, 12),
      smooth_curve({cat + vec2(-230, 55),
                    {cat.x - 220, pk.y - 60},
                    pk + vec2(-200, -10),
                    pk + vec2(-146, 10)},
                   12),
      smooth_curve({cat + vec2(92, 0), cat + vec2(200, 20), {l.size.x + 20, cat.y + 60}}, 12),
      smooth_curve({pk + vec2(150, 20), {l.size.x + 20, pk.y - 10}}, 4),
      smooth_curve({pk + vec2(-10, 128), {pk.x - 30, l.size.y + 20}}, 4)};
  // All edges go down before any fill, so avenues open into each other at crossings instead of
  // being cut by a border line.
  for (const auto& a : avenues) c.draw(stroke(a, 15.0f), avenue_edge);
  for (const auto& a : avenues) c.draw(stroke(a, 12.0f), avenue);

  // Water: the sea, the harbour basin with its quays, the river; sand along the open shore.
  c.draw(outline(basin, 12.0f), quay);
  // Painted over the quay and under the water, the sand remains as a strip 9 wide along the shore
  // and hides the quay line where the basin meets the sea.
  c.draw(grow(sea, 9.0f), sand);
  c.draw(stroke(river, 28.0f), rgb(0xd6e8ec));
  // Sea, basin and river are filled as one shape, so no seams show where they meet. The colour
  // deepens from 20 to 280 units offshore, half way at 150; basin and river points outside the sea
  // have a positive distance and keep the light colour.
  c.draw(unite({sea, basin, river_shape}), [&](vec2 p) {
    return mix(water, deep_water, std::clamp((-sea.distance(p) - 20.0f) / 260.0f, 0.0f, 1.0f));
  });
  for (int i = 0; i < 60; ++i) {
    const vec2 p{random.range(0, l.size.x), random.range(0, l.size.y)};
    if (sea.distance(p) > -30.0f) continue;
    c.draw(stroke(arc(p, 7.0f, pi * 1.15f, pi * 1.85f, 6), 1.6f), rgb(0xffffff, 0.45f));
  }
  // Bridges where avenues cross the river: a deck from bank to bank with a parapet.
  for (const auto& a : avenues) {
    for (std::size_t i = 1; i < a.size(); ++i) {
      // Looks for the first step from dry ground into the river, judged at the curve's points
      // only, so a crossing needs at least one point in the water.
      if (river_shape.distance(a[i - 1]) <= 0.0f || river_shape.distance(a[i]) > 0.0f) continue;
      // Advances to the first point beyond the far bank, or to the avenue's last point if it never
      // leaves the river.
      std::size_t k = i;
      while (k + 1 < a.size() && river_shape.distance(a[k]) <= 0.0f) ++k;
      const vec2 from = a[i - 1];
      const vec2 to = a[k];
      // Open water at the middle means the harbour or the sea, where no bridge belongs. The break
      // ends the search for this avenue, which gets at most one bridge.
      if (basin.distance((from + to) * 0.5f) < 0.0f || sea.distance((from + to) * 0.5f) < 0.0f)
        break;
      const vec2 d = to - from;
      const float angle = std::atan2(d.y, d.x);
      const vec2 mid = (from + to) * 0.5f;
      // Five extra units at each end rest the deck on the banks. From (100, 100) to (130, 140) the
      // span is 50 and the deck 60. The narrower roadway, 13 on 19, leaves 3 on each side as
      // parapet.
      const float length = glm::length(d) + 10.0f;
      c.draw(moved(turned_rect(mid, {length, 19.0f}, angle), {1.5f, 2.5f}), rgb(0x2b5f80, 0.3f),
             2.0f);
      c.draw(turned_rect(mid, {length, 19.0f}, angle), rgb(0xa99d88));
      c.draw(turned_rect(mid, {length + 2.0f, 13.0f}, angle), avenue);
      break;
    }
  }
  // Breakwater and jetty.
  c.draw(stroke(smooth_curve({h + vec2(-108, -40), h + vec2(-130, -55), h + vec2(-158, -64)}, 8),
                9.0f),
         quay);
  // The two arms start near the basin's upper and lower west corners, which leaves the harbour
  // mouth open between them.
  c.draw(
      stroke(smooth_curve({h + vec2(-104, 38), h + vec2(-128, 48), h + vec2(-150, 46)}, 8), 7.0f),
      quay);

  draw_cathedral(c, cat);
  draw_park(c, pk, random);
  draw_harbour(c, h, random);
  // A courtyard with its round basin and the jet's ripples.
  for (vec2 f : l.fountains) {
    c.draw(rounded_rect(f - vec2(42, 36), f + vec2(42, 36), 10), plaza);
    c.draw(circle(f, 20), rgb(0xc9bb9c));
    c.draw(circle(f, 16), water);
    c.draw(outline(circle(f, 9), 1.5f), rgb(0xd7ecf4));
    c.draw(circle(f, 3.5f), rgb(0xffffff));
    for (float x : {-32.0f, 32.0f}) draw_tree(c, f + vec2(x, -26), 6.0f);
  }
  for (vec2 o : l.others) {
    c.draw(circle(o, 30), plaza);
    c.draw(polygon(star(o, 14, 6, 5)), rgb(0xe9a23b));
  }

  // Compass rose on the open sea, and a scale bar.
  const vec2 rose{54, 60};
  c.draw(circle(rose, 30), rgb(0xffffff, 0.55f));
  c.draw(polygon(star(rose, 26, 6, 4)), rgb(0x2e5c7a));
  // Recolours the rose's upper point to mark north, which is up because y runs down the picture.
  c.draw(polygon({rose + vec2(0, -26), rose + vec2(6, -6), rose + vec2(-6, -6)}), rgb(0xd64545));
  c.draw(circle(rose, 3), rgb(0xffffff));
  const vec2 bar{24, l.size.y - 28};
  c.draw(rounded_rect(bar - vec2(10, 10), bar + vec2(130, 14), 6), rgb(0xffffff, 0.8f));
  // Four alternating pieces of 30 units make the bar 120 long; the outline afterwards keeps the
  // white pieces visible on the pale plate.
  for (int i = 0; i < 4; ++i) {
    c.draw(rect(bar + vec2(static_cast<float>(i) * 30.0f, 0),
                bar + vec2(static_cast<float>(i + 1) * 30.0f, 5)),
           i % 2 == 0 ? rgb(0x33414d) : rgb(0xffffff));
  }
  c.draw(outline(rect(bar, bar + vec2(120, 5)), 1.0f), rgb(0x33414d));

  return {
      "images/map.png", c.png(false),
      "the town map: sea, harbour, river, streets, the cathedral square, the sculpture park and "
      "the fountain's courtyard, landmarks under the map scene's pins",
      fmt::format("{}x{}", c.width(), c.height())};
}

}  // namespace assetgen
