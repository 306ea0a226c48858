// The designs of the demo sculptures: each builds a figure and the motions of the clips it
// knows by name. The authored controller decides which clips the model has and how long each
// lasts; a clip that a design does not know gets a gentle generic motion (see sculptures.hpp).
#pragma once

#include <map>
#include <string>

#include "content/tools/asset_generator/figure.hpp"

namespace assetgen {

struct Design {
  Figure figure;                          // nodes, meshes and materials; no clips yet
  std::map<std::string, Motion> motions;  // by clip name
  std::string what;                       // one line for the README
};

Design sailor_design();
Design mermaid_design();
Design gargoyle_design();
Design angel_design();
Design bell_ringer_design();
Design dancer_design();
Design thinker_design();
Design horse_design();
Design music_box_design();
Design stage_design();
Design bench_design();
Design vase_design();
/// A statue on a plinth, for a sculpture the generator has no design of.
Design plain_statue_design(const std::string& name);

/// A material of a flat colour written in sRGB hex.
/// Stone: the colour with a carved grain, its normal and roughness maps shared by the figure's
/// stones.
int carve(Figure& f, const std::string& name, std::uint32_t hex, float roughness = 0.9f);
/// A metal: metalness 1, the colour its reflections take.
int metal(Figure& f, const std::string& name, std::uint32_t hex, float roughness = 0.35f);
/// A colour that glows by itself, `strength` times its colour.
int glow(Figure& f, const std::string& name, std::uint32_t hex, float strength);
int paint(Figure& f, const std::string& name, std::uint32_t hex, float roughness = 0.8f,
          float metallic = 0.0f);

}  // namespace assetgen
