/*
 * Turns an authored sculpture into a model. A lookup by name picks the function that builds the
 * figure and its motions; each authored clip is then paired with a motion and appended in authored
 * order. Clip names and lengths come from the authored data, so a design only decides how things
 * move.
 */
#include "content/tools/asset_generator/sculptures.hpp"

#include <algorithm>
#include <map>

#include "content/tools/asset_generator/sculpture_designs.hpp"

namespace assetgen {
namespace {

Design design_of(const std::string& name) {
  static const std::map<std::string, Design (*)()> designs{
      {"Angel", angel_design},        {"BellRinger", bell_ringer_design},
      {"Dancer", dancer_design},      {"Gargoyle", gargoyle_design},
      {"Horse", horse_design},        {"Mermaid", mermaid_design},
      {"MusicBox", music_box_design}, {"Sailor", sailor_design},
      {"Thinker", thinker_design},    {"Stage", stage_design},
      {"Bench", bench_design},        {"Vase", vase_design}};
  const auto it = designs.find(name);
  return it != designs.end() ? it->second() : plain_statue_design(name);
}

// Sways and turns the whole figure a little, back to rest at both ends.
Motion generic_motion(std::size_t variant) {
  const float sign = variant % 2 == 0 ? 1.0f : -1.0f;
  return [sign](float t, float length, Pose& p) {
    // The last two arguments are capped at a third of the clip: a length of 6 gives 1, a length of
    // 1.5 gives 0.5.
    const float e =
        envelope(t, length, std::min(1.0f, length / 3.0f), std::min(1.0f, length / 3.0f));
    p.turn(0, 0, sign * e * 30.0f * wave(t, length), e * 4.0f * wave(t, length * 0.5f));
  };
}

}  // namespace

SculptureModel build_sculpture(const AuthoredSculpture& authored) {
  Design d = design_of(authored.name);
  d.figure.name = authored.name;
  if (!d.figure.nodes.empty()) d.figure.nodes[0].name = authored.name;
  for (std::size_t i = 0; i < authored.clips.size(); ++i) {
    const AuthoredClip& clip = authored.clips[i];
    // A lone clip gets a motion even when its name is listed as rest; with two or more clips, a
    // listed one keeps the empty motion below.
    const bool holds_rest =
        authored.clips.size() > 1 &&
        std::find(authored.rest.begin(), authored.rest.end(), clip.name) != authored.rest.end();
    Motion motion;
    if (!holds_rest) {
      const auto known = d.motions.find(clip.name);
      motion = known != d.motions.end() ? known->second : generic_motion(i);
    }
    d.figure.clips.push_back({clip.name, clip.length, std::move(motion)});
  }
  return {std::move(d.figure), std::move(d.what)};
}

int paint(Figure& f, const std::string& name, std::uint32_t hex, float roughness, float metallic) {
  return f.add_material({name, linear(hex), roughness, metallic, -1});
}

Design plain_statue_design(const std::string& name) {
  Design d;
  Figure& f = d.figure;
  f.name = name;
  const int stone = carve(f, "Stone", 0xd9d3c7, 0.9f);
  const int plinth = carve(f, "Plinth", 0x9c968b, 0.9f);
  const int root = f.add_node(name, -1, {0, 0, 0});
  // A box is centred on its offset, so 0.15, half its height, stands it on y = 0 with its top at
  // 0.3, where the body starts.
  f.mesh(root).box(plinth, {0.6f, 0.3f, 0.6f}, {{0, 0.15f, 0}});
  const int body = f.add_node("Body", root, {0, 0.3f, 0});
  f.mesh(body).cylinder(stone, 0.22f, 0.16f, 1.0f, {});
  // 1.16 is the cylinder's height plus the sphere's radius, so the sphere just touches the top.
  f.mesh(body).sphere(stone, 0.16f, {{0, 1.16f, 0}});
  d.what = "a plain statue on a plinth (no design of its own yet)";
  return d;
}

}  // namespace assetgen
