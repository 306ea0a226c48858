#include "content/tools/asset_generator/ui_sprites.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <numbers>
#include <string>

#include "content/tools/asset_generator/canvas.hpp"

namespace assetgen {
namespace {

constexpr float pi = std::numbers::pi_v<float>;

// The app's colours: a deep teal, a coral accent, a warm white.
const Color brand = rgb(0x1f7f95);
const Color brand_light = rgb(0x2aa3b8);
const Color brand_dark = rgb(0x155f70);
const Color accent = rgb(0xf2704e);
const Color accent_dark = rgb(0xc9533a);
const Color paper = rgb(0xfdfbf7);
const Color ink = rgb(0x24323d);

// The extra text is appended to the size in the description, for example "96x96, border 36".
// Nothing ties that number to the drawing, so a changed corner radius needs the text changed too.
GeneratedFile sprite(const std::string& name, const Canvas& c, const std::string& what,
                     const std::string& extra = "") {
  return {"images/ui/" + name + ".png", c.png(true), what,
          fmt::format("{}x{}{}", c.width(), c.height(), extra)};
}

// Icons are white glyphs with a soft shadow, drawn on a 128 pixel square.
Canvas icon_canvas() {
  return Canvas(128, 128);
}

// The shadow is the same shape, 3 pixels lower, and must be drawn first so that the white glyph
// covers all but its edge.
void glyph(Canvas& c, const Shape& s) {
  c.draw(moved(s, {0, 3}), rgb(0x0b2530, 0.35f), 6.0f);
  c.draw(s, rgb(0xffffff));
}

// The triangle reaches further right than left of the centre. Growing it rounds the corners and
// adds to its extent: at size 96 around x = 64 the tip lies at 107 and the growth takes it to
// about 113, still inside the 128 pixel canvas.
Shape play_glyph(vec2 centre, float size) {
  const float r = size * 0.5f;
  return grow(polygon({centre + vec2(-r * 0.62f, -r * 0.86f), centre + vec2(r * 0.9f, 0),
                       centre + vec2(-r * 0.62f, r * 0.86f)}),
              size * 0.06f);
}

// Each bar is 2w wide, and its corner radius of half of w is a quarter of that. The space between
// the bars is twice the gap, 25 pixels at size 96.
Shape pause_glyph(vec2 centre, float size) {
  const float h = size * 0.42f;
  const float w = size * 0.14f;
  const float gap = size * 0.13f;
  return unite(rounded_rect(centre + vec2(-gap - 2 * w, -h), centre + vec2(-gap, h), w * 0.5f),
               rounded_rect(centre + vec2(gap, -h), centre + vec2(gap + 2 * w, h), w * 0.5f));
}

Shape reset_glyph(vec2 centre, float size) {
  const float r = size * 0.34f;
  const float w = size * 0.13f;
  // The arc covers 306 degrees. With y down, both ends lie near the top, leaving a 54 degree
  // opening centred there for the arrowhead.
  const Shape ring = stroke(arc(centre, r, -pi * 0.35f, pi * 1.35f, 40), w);
  const vec2 end = centre + r * vec2(std::cos(-pi * 0.35f), std::sin(-pi * 0.35f));
  // The direction of growing angle at the arc's start. The head's tip goes the opposite way, into
  // the opening, so the arrow turns anticlockwise.
  const vec2 along{std::cos(-pi * 0.35f + pi * 0.5f), std::sin(-pi * 0.35f + pi * 0.5f)};
  const vec2 out{std::cos(-pi * 0.35f), std::sin(-pi * 0.35f)};
  const Shape head =
      grow(polygon({end + out * (w * 1.4f), end - out * (w * 1.4f), end - along * (w * 2.0f)}),
           size * 0.02f);
  return unite(ring, head);
}

Shape map_glyph(vec2 centre, float size) {
  const float h = size * 0.36f;
  const float w = size * 0.14f;
  std::vector<vec2> outline;
  // Points 0 to 3 run along the top from left to right, and the loop below adds 4 to 7 along the
  // bottom from right to left. Odd columns sit slightly lower, which gives the sheet its folded
  // zigzag.
  for (int k = 0; k <= 3; ++k) {
    outline.push_back(centre + vec2((static_cast<float>(k) - 1.5f) * w * 1.55f,
                                    -h + (k % 2 == 1 ? size * 0.06f : 0.0f)));
  }
  for (int k = 3; k >= 0; --k) {
    outline.push_back(centre + vec2((static_cast<float>(k) - 1.5f) * w * 1.55f,
                                    h + (k % 2 == 1 ? size * 0.06f : 0.0f)));
  }
  const Shape sheet = grow(polygon(outline), size * 0.025f);
  // Point 1 lies above point 6 and point 2 above point 5, so these pairs are the inner folds. They
  // depend on the order in which the outline was built.
  Shape folds = unite(segment(outline[1], outline[6], size * 0.035f),
                      segment(outline[2], outline[5], size * 0.035f));
  // The folds are cut out, not painted, so the background and the glyph's own shadow show through
  // them.
  return subtract(sheet, folds);
}

Shape close_glyph(vec2 centre, float size) {
  const float r = size * 0.3f;
  return unite(segment(centre + vec2(-r, -r), centre + vec2(r, r), size * 0.14f),
               segment(centre + vec2(r, -r), centre + vec2(-r, r), size * 0.14f));
}

// A fat arrow pointing right, its tip at the canvas's right side.
Shape arrow_shape(vec2 centre, float size, float direction) {
  const float s = size * 0.5f;
  std::vector<vec2> pts{{-0.8f, -0.26f}, {0.05f, -0.26f}, {0.05f, -0.62f}, {0.82f, 0.0f},
                        {0.05f, 0.62f},  {0.05f, 0.26f},  {-0.8f, 0.26f}};
  // Points are in units of half the size around the centre; a direction of -1 mirrors them to
  // point left.
  for (vec2& p : pts) p = centre + vec2(p.x * direction, p.y) * s;
  // Mirroring flips the order in which the outline goes round; reversing the list restores it.
  if (direction < 0) std::reverse(pts.begin(), pts.end());
  return grow(polygon(pts), size * 0.04f);
}

// A pin's outline: a round head and a point, the point's sides tangent to the head.
Shape teardrop(vec2 head, float radius, vec2 tip) {
  const float d = glm::length(tip - head);
  // c is the cosine of the angle between the line to the tip and the radius to a tangent point.
  // For the map pin, radius 92 and distance 200 give 0.46, so the sides touch the head about 82
  // pixels left and right of its centre and 42 below it. The tip must be straight below the head,
  // because the tangent points are placed along fixed axes.
  const float c = radius / d;
  // Guards the square root when the tip lies inside the head.
  const float s = std::sqrt(std::max(0.0f, 1.0f - c * c));
  return unite(circle(head, radius),
               polygon({head + radius * vec2(-s, c), head + radius * vec2(s, c), tip}));
}

}  // namespace

std::vector<GeneratedFile> draw_ui_sprites() {
  std::vector<GeneratedFile> files;
  {
    // 96x96, radius 30, a darker lip at the bottom: 9-slice border 36.
    Canvas c(96, 96);
    // The dark shape reaches y = 94 and the lighter one over it only 90; the 4 pixels left
    // uncovered are the lip.
    c.draw(rounded_rect({2, 4}, {94, 94}, 30), brand_dark);
    c.draw(rounded_rect({2, 2}, {94, 90}, 30),
           linear_gradient({0, 2}, {0, 90}, brand_light, brand));
    c.draw(outline(rounded_rect({3, 3}, {93, 89}, 29), 1.5f), rgb(0xffffff, 0.25f));
    files.push_back(sprite("button", c, "rounded button background, 9-slice", ", border 36"));
  }
  {
    // 128x128 white card with a soft shadow inside its margin: 9-slice border 48.
    Canvas c(128, 128);
    // The shadow sits slightly lower than the card and is drawn before it, so it shows mostly
    // below the bottom edge.
    c.draw(rounded_rect({10, 13}, {118, 121}, 34), rgb(0x0b2530, 0.28f), 12.0f);
    c.draw(rounded_rect({8, 8}, {120, 118}, 32), paper);
    c.draw(outline(rounded_rect({8, 8}, {120, 118}, 32), 1.0f), rgb(0xe3ddd1));
    files.push_back(sprite("panel", c, "panel background, 9-slice", ", border 48"));
  }
  // Two pixels above the canvas centre, which balances the shadow that falls below the glyph.
  const vec2 mid{64, 62};
  // All glyph functions share one signature, so a new icon needs only its function and a row here.
  // The name becomes the file name.
  const struct {
    const char* name;
    const char* what;
    Shape (*shape)(vec2, float);
  } icons[] = {{"icon_play", "play icon", play_glyph},
               {"icon_pause", "pause icon", pause_glyph},
               {"icon_reset", "reset icon", reset_glyph},
               {"icon_map", "map icon", map_glyph},
               {"icon_close", "close icon", close_glyph}};
  for (const auto& i : icons) {
    Canvas c = icon_canvas();
    glyph(c, i.shape(mid, 96));
    files.push_back(sprite(i.name, c, i.what));
  }
  for (int side = 0; side < 2; ++side) {
    Canvas c(128, 128);
    const float direction = side == 0 ? 1.0f : -1.0f;
    // Both arrows come from the same shape, mirrored by the direction. The version grown by 6
    // pixels serves as shadow and as white rim, with the coloured arrow on top.
    const Shape a = arrow_shape({64, 64}, 112, direction);
    c.draw(moved(grow(a, 6), {0, 4}), rgb(0x0b2530, 0.35f), 8.0f);
    c.draw(grow(a, 6), rgb(0xffffff));
    c.draw(a, linear_gradient({0, 30}, {0, 100}, rgb(0xf68a6a), accent));
    files.push_back(sprite(side == 0 ? "arrow_right" : "arrow_left", c,
                           side == 0 ? "direction arrow: the target lies to the right"
                                     : "direction arrow: the target lies to the left"));
  }
  {
    // The loading bar: a frame and a fill of the same size, both 9-slice with border 20.
    Canvas frame(256, 40);
    frame.draw(rounded_rect({1, 1}, {255, 39}, 19), rgb(0x0b2530, 0.45f));
    frame.draw(outline(rounded_rect({2.5f, 2.5f}, {253.5f, 37.5f}, 17.5f), 3.0f), rgb(0xffffff));
    files.push_back(sprite("loading_frame", frame, "loading bar frame, 9-slice", ", border 20"));
    // The same canvas size as the frame, with the bar inset 7 pixels on every side, so the two
    // images line up when laid over each other.
    Canvas fill(256, 40);
    fill.draw(rounded_rect({7, 7}, {249, 33}, 13),
              linear_gradient({0, 7}, {0, 33}, rgb(0x56d1c2), brand_light));
    fill.draw(rounded_rect({12, 10}, {244, 16}, 3), rgb(0xffffff, 0.35f));
    files.push_back(
        sprite("loading_fill", fill, "loading bar fill, inside the frame, 9-slice", ", border 20"));
  }
  return files;
}

GeneratedFile draw_pin() {
  // Twice the map's pin rect (120x160); the tip is the bottom centre.
  Canvas c(240, 320);
  const vec2 head{120, 112};
  const float r = 92;
  const Shape body = teardrop(head, r, {120, 312});
  // A soft ellipse under the tip stands for the shadow on the ground; it ends at y = 319, just
  // inside the canvas.
  c.draw(ellipse({120, 310}, {38, 9}), rgb(0x0b2530, 0.35f), 8.0f);
  // A darker copy 4 pixels lower is left showing along the bottom edges as a rim.
  c.draw(moved(body, {0, 4}), accent_dark);
  c.draw(body, linear_gradient({0, 20}, {0, 300}, rgb(0xf68a6a), accent));
  c.draw(circle(head, r * 0.5f), paper);
  // A little statue on its plinth in the pin's window.
  c.draw(rect(head + vec2(-22, 18), head + vec2(22, 30)), ink);
  c.draw(rounded_rect(head + vec2(-9, -14), head + vec2(9, 18), 6), ink);
  c.draw(circle(head + vec2(0, -24), 9), ink);
  // The raised arm, a thick line from the shoulder up and outwards.
  c.draw(segment(head + vec2(6, -8), head + vec2(20, -30), 7), ink);
  return {"images/pin.png", c.png(true, accent), "map pin, its tip at the bottom centre",
          fmt::format("{}x{}", c.width(), c.height())};
}

GeneratedFile draw_gallery_backdrop() {
  // Seen far behind the gallery's sculptures on a plane that follows the camera: a studio
  // sweep, dark at the edges, a soft light from above and a warm floor glow.
  constexpr float n = 512.0f;
  Canvas c(512, 512);
  // Positions are written on a 1024 grid and halved to fit the 512 canvas: (512, 420) becomes
  // (256, 210). Softness values do not pass through this and are plain pixels.
  const auto p = [&](float x, float y) { return vec2(x, y) * (n / 1024.0f); };
  c.fill(linear_gradient({0, 0}, {0, n},
                         {{0.0f, rgb(0x15242f)},
                          {0.45f, rgb(0x2b4b5e)},
                          {0.62f, rgb(0x3f6474)},
                          {0.7f, rgb(0x5c7a82)},
                          {1.0f, rgb(0x23343d)}}));
  c.draw(ellipse(p(512, 420), p(430, 380)), rgb(0xbfe3ef, 0.16f), 130.0f);
  c.draw(ellipse(p(512, 720), p(520, 90)), rgb(0xf5d9a8, 0.16f), 60.0f);
  // Five faint shafts of light start above the top edge. The lean grows by 40 with each one, so
  // those further right have their lower ends pulled further left.
  for (int k = 0; k < 5; ++k) {
    const float x = 200.0f + static_cast<float>(k) * 156.0f;
    const float lean = static_cast<float>(k) * 40.0f;
    c.draw(polygon({p(x - 30, -10), p(x + 30, -10), p(x + 110 - lean, 700), p(x - 50 - lean, 700)}),
           rgb(0xffffff, 0.035f), 20.0f);
  }
  // The darkening towards the edges comes last, so it covers the glows and shafts too. Its radius
  // of about 379 pixels just reaches the bottom corners, which get nearly the full 45% black.
  c.draw(rect({0, 0}, {n, n}),
         radial_gradient(p(512, 470), n * 0.74f, rgb(0x000000, 0.0f), rgb(0x000000, 0.45f)));
  return {"images/gallery_backdrop.png", c.png(false), "the gallery's backdrop: a lit studio sweep",
          fmt::format("{}x{}", c.width(), c.height())};
}

namespace {

// The icon's picture on a 512-unit square, scaled by `shrink` about its centre. The rounded
// icon keeps transparent corners; the maskable one fills its square to the edges, since the
// launcher cuts its own shape out of it.
Canvas app_icon_canvas(int size, float shrink, bool rounded) {
  const float unit = static_cast<float>(size) / 512.0f;
  Canvas c(size, size);
  const auto edge = [&](float x, float y) { return vec2(x * unit, y * unit); };
  const auto background = linear_gradient(edge(0, 0), edge(512, 512), rgb(0x2bb0bf), rgb(0x145d7a));
  if (rounded) {
    c.draw(rounded_rect(edge(0, 0), edge(512, 512), 112 * unit), background);
  } else {
    c.fill(background);
  }
  const auto p = [&](float x, float y) {
    return vec2((256.0f + (x - 256.0f) * shrink) * unit, (256.0f + (y - 256.0f) * shrink) * unit);
  };
  const float k = unit * shrink;                                        // lengths
  const auto v = [&](float x, float y) { return vec2(x * k, y * k); };  // offsets and radii
  c.draw(circle(p(256, 150), 220 * k), rgb(0xffffff, 0.08f), 120 * k);
  // The ground ring the AR view places the sculpture on.
  c.draw(outline(ellipse(p(256, 410), v(150, 40)), 12 * k), rgb(0xffffff, 0.55f));
  // A pin whose window frames a waving figure on a plinth.
  const vec2 head = p(256, 210);
  const float r = 132 * k;
  const Shape pin = teardrop(head, r, p(256, 408));
  c.draw(moved(pin, v(0, 10)), rgb(0x0b2530, 0.3f), 18 * k);
  c.draw(pin, linear_gradient(p(0, 80), p(0, 400), rgb(0xf68a6a), accent));
  c.draw(circle(head, r * 0.64f), paper);
  c.draw(rounded_rect(head + v(-44, 40), head + v(44, 62), 4 * k), ink);
  c.draw(rounded_rect(head + v(-18, -22), head + v(18, 40), 12 * k), ink);
  c.draw(circle(head + v(0, -40), 17 * k), ink);
  c.draw(segment(head + v(12, -12), head + v(42, -52), 14 * k), ink);
  c.draw(segment(head + v(-12, -10), head + v(-30, 24), 14 * k), ink);
  // Sparkles: the figure comes alive.
  for (vec2 s : {vec2(392, 120), vec2(118, 96), vec2(420, 300)}) {
    c.draw(polygon(star(p(s.x, s.y), 22 * k, 6 * k, 4)), rgb(0xfff3c4));
  }
  return c;
}

}  // namespace

GeneratedFile draw_app_icon(int size) {
  Canvas c = app_icon_canvas(size, 1.0f, true);
  return {fmt::format("images/icon_{}.png", size), c.png(true),
          fmt::format("app icon, {} pixels", size), fmt::format("{}x{}", size, size)};
}

GeneratedFile draw_maskable_icon(int size) {
  // Everything but the background stays within 0.8 x 235 = 188 of 512 units from the centre,
  // inside the 205-unit circle a launcher's mask always leaves.
  Canvas c = app_icon_canvas(size, 0.8f, false);
  return {fmt::format("images/icon_maskable_{}.png", size), c.png(false),
          fmt::format("maskable app icon, {} pixels, the symbol within the central circle", size),
          fmt::format("{}x{}", size, size)};
}

}  // namespace assetgen
