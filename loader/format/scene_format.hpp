// The scene file format, described once: the engine's fixed parts (objects and their transforms,
// components, templates, the assets section's controllers with their clips, keys, states and
// events, sounds, bindings) and the settings of every registered component type, each with its
// type, range and default. The loader checks every file against it before building anything
// (shape_check.hpp), and `plinth schema` writes it out as JSON Schema (scene_schema.hpp).
//
// What a shape cannot say is checked while the scene is built, and only there: that references
// name existing objects, components and operations, that sibling and clip names are unique,
// that required components are present and that no buttons press each other in a circle.
#pragma once

#include "engine/core/registry.hpp"
#include "loader/format/value_shape.hpp"

namespace loader {

struct SceneFormat {
  Shapes shapes;
  const Shape* file = nullptr;            // a whole scene file
  const Shape* object_path = nullptr;     // "Canvas/Play", "template:Boom/Spark"
  const Shape* component_path = nullptr;  // "Canvas/Play#Button", "Canvas/Play#Button[1]"
  const Shape* bindings = nullptr;        // a list of calls and active flags
};

/// The format of scene files for the component types registered so far (it is made again when
/// more are registered, or setting parsers).
const SceneFormat& scene_format(const engine::Registry& registry);

/// The same, with each setting's default read from a fresh component of its type, for editors.
std::unique_ptr<SceneFormat> scene_format_with_defaults(const engine::Registry& registry);

/// The format of the build list file.
const Shape& build_list_format();

}  // namespace loader
