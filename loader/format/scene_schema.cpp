/*
 * Writes the scene format, defaults included, as one JSON Schema document by converting the shape
 * of a whole file.
 */
#include "loader/format/scene_schema.hpp"

#include "loader/format/scene_format.hpp"
#include "loader/format/shape_schema.hpp"

namespace loader {

Json scene_schema(const engine::Registry& registry) {
  const std::unique_ptr<SceneFormat> format = scene_format_with_defaults(registry);
  Json defs = Json::object();
  // This call is also handed defs to fill, so it must come before defs is copied into the schema.
  const Json file = schema_of(*format->file, defs);
  Json schema = {{"$schema", "https://json-schema.org/draft/2020-12/schema"},
                 {"$id", "scene.schema.json"},
                 {"title", "plinth scene file"}};
  for (const auto& [key, value] : file.items()) schema[key] = value;
  schema["$defs"] = defs;
  return schema;
}

}  // namespace loader
