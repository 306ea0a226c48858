// Which UI object a tap at a screen point reaches, as `tap PATH` would reach it again.
#pragma once

#include <string>

#include "engine/core/math.hpp"

namespace engine {
class World;
}

namespace desktop {

/// The path of the UI rect a touch beginning at `point` targets, when `tap PATH` (a press at
/// the centre of the first object of that path) targets the same rect; empty otherwise (nothing
/// there, a duplicate path, or something else over the rect's centre).
std::string tap_target(const engine::World& world, engine::Vec2 point);

}  // namespace desktop
