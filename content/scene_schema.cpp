/*
 * Builds the JSON Schema of scene files out of the component registry. scene_schema gathers shared
 * definitions under "$defs"; a registered type adds its settings there, made by settings_of, and a
 * rule that selects them by the component's "type". Schemas made here and in setting_parsers.cpp
 * point into "$defs" by name, so renaming a definition means changing the "$ref"s to it as well.
 * Settings of custom C++ types take their schema from the parser table, so their parsers must be
 * registered before scene_schema runs.
 */
#include "content/scene_schema.hpp"

namespace content {

namespace {

// Equal minItems and maxItems fix the length: numbers(3) takes [1, 2, 3] and refuses [1, 2].
Json numbers(int n) {
  return {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", n}, {"maxItems", n}};
}

// Settings that are not authored get no property, and with additionalProperties false a file that
// sets one is refused, as is a misspelt name. They appear just in the description text.
Json settings_of(const engine::TypeInfo& type) {
  Json properties = Json::object();
  for (const engine::SettingInfo& s : type.settings) {
    if (!s.authored) continue;
    // Reference kinds come back as a lone "$ref"; draft 2020-12 still reads a description placed
    // beside one.
    Json schema = setting_schema(s);
    // Editors show the description: the setting's type, and its heading where it has one.
    schema["description"] = s.group.empty() ? authored_type_name(s)
                                            : authored_type_name(s) + ", under \"" + s.group + "\"";
    properties[s.name] = std::move(schema);
  }
  Json out = {{"type", "object"}, {"additionalProperties", false}, {"properties", properties}};
  // What a running scene lets tools read besides the settings, and what the values mean.
  std::string readable;
  for (const engine::SettingInfo& s : type.settings) {
    if (s.authored) continue;
    readable += (readable.empty() ? "" : ", ") + s.name + " (" + s.type_name() +
                (s.doc.empty() ? "" : ": " + s.doc) + ")";
  }
  if (!readable.empty()) out["description"] = "readable while the scene runs: " + readable;
  return out;
}

Json controller_schema() {
  // The time stays within 0 and 1 whatever the clip's length. Nothing else is required, so a key
  // may carry a rotation, a scale, both or neither.
  const Json key = {{"type", "object"},
                    {"required", {"time"}},
                    {"additionalProperties", false},
                    {"properties",
                     {{"time", {{"type", "number"}, {"minimum", 0}, {"maximum", 1}}},
                      {"rotation", numbers(3)},
                      {"scale", numbers(3)}}}};
  const Json clip = {{"type", "object"},
                     {"required", {"name", "length"}},
                     {"additionalProperties", false},
                     {"properties",
                      {{"name", {{"type", "string"}, {"minLength", 1}}},
                       {"length", {{"type", "number"}, {"exclusiveMinimum", 0}}},
                       {"keys", {{"type", "array"}, {"items", key}}}}}};
  // Here "layer" is an index, while "layers" below is a count: index 31 needs the largest count,
  // 32. The schema does not compare the two, nor check that the named clip exists.
  const Json state = {{"type", "object"},
                      {"required", {"name", "clip"}},
                      {"additionalProperties", false},
                      {"properties",
                       {{"name", {{"type", "string"}, {"minLength", 1}}},
                        {"clip", {{"type", "string"}}},
                        {"loop", {{"type", "boolean"}}},
                        {"layer", {{"type", "integer"}, {"minimum", 0}, {"maximum", 31}}}}}};
  const Json event = {{"type", "object"},
                      {"required", {"state", "time"}},
                      {"additionalProperties", false},
                      {"properties",
                       {{"state", {{"type", "string"}}},
                        {"time", {{"type", "number"}, {"minimum", 0}, {"maximum", 1}}},
                        {"bindings", bindings_schema()}}}};
  return {{"type", "object"},
          {"required", {"clips", "states"}},
          {"additionalProperties", false},
          {"properties",
           {{"clips", {{"type", "array"}, {"items", clip}}},
            {"states", {{"type", "array"}, {"items", state}}},
            {"rest", {{"type", "array"}, {"items", {{"type", "string"}}}}},
            {"layers", {{"type", "integer"}, {"minimum", 1}, {"maximum", 32}}},
            {"events", {{"type", "array"}, {"items", event}}}}}};
}

}  // namespace

Json scene_schema(const engine::Registry& registry) {
  Json defs = Json::object();
  defs["objectPath"] = {{"type", "string"},
                        {"description", "a path from the scene root, or template:Name/child"}};
  defs["objectPathOrNull"] = {{"oneOf", {{{"$ref", "#/$defs/objectPath"}}, {{"type", "null"}}}}};
  // The pattern is tied to the end of the string alone: "Canvas/Play#Button[1]" matches,
  // "Canvas/Play" does not, and the part before "#" is not checked.
  defs["componentPath"] = {{"type", "string"},
                           {"pattern", "#[A-Za-z_][A-Za-z0-9_]*(\\[[0-9]+\\])?$"},
                           {"description", "path#Type, or path#Type[n] for the n-th of them"}};
  defs["componentPathOrNull"] = {
      {"oneOf", {{{"$ref", "#/$defs/componentPath"}}, {{"type", "null"}}}}};
  defs["controller"] = controller_schema();
  defs["sound"] = {{"type", "object"},
                   {"required", {"length"}},
                   {"additionalProperties", false},
                   {"properties", {{"length", {{"type", "number"}, {"exclusiveMinimum", 0}}}}}};

  Json type_names = Json::array();
  Json by_type = Json::array();
  for (const auto& type : registry.types()) {
    type_names.push_back(type->name);
    defs["settings." + type->name] = settings_of(*type);
    // For a component of type "Button" just the rule made for "Button" has a true "if", and its
    // "then" checks the settings against "settings.Button".
    by_type.push_back(
        {{"if", {{"properties", {{"type", {{"const", type->name}}}}}}},
         {"then", {{"properties", {{"settings", {{"$ref", "#/$defs/settings." + type->name}}}}}}}});
  }
  // additionalProperties sees the properties listed beside it, not those inside allOf, so
  // "settings" has to be named here although its detailed rules come from by_type.
  defs["component"] = {{"type", "object"},
                       {"required", {"type"}},
                       {"additionalProperties", false},
                       {"properties",
                        {{"type", {{"enum", type_names}}},
                         {"enabled", {{"type", "boolean"}}},
                         {"settings", {{"type", "object"}}}}},
                       {"allOf", by_type}};
  // The "not" refuses an object that has both rotation and euler; either one alone, or neither,
  // passes. "children" refers back to this definition, which allows nesting to any depth.
  defs["object"] = {
      {"type", "object"},
      {"required", {"name"}},
      {"additionalProperties", false},
      {"not", {{"required", {"rotation", "euler"}}}},
      {"properties",
       {{"name", {{"type", "string"}, {"minLength", 1}}},
        {"active", {{"type", "boolean"}}},
        {"position", numbers(3)},
        {"rotation", numbers(4)},
        {"euler", numbers(3)},
        {"scale", numbers(3)},
        {"components", {{"type", "array"}, {"items", {{"$ref", "#/$defs/component"}}}}},
        {"children", {{"type", "array"}, {"items", {{"$ref", "#/$defs/object"}}}}}}}};

  const Json objects = {{"type", "array"}, {"items", {{"$ref", "#/$defs/object"}}}};
  // "$schema" is listed because unknown keys are refused and a file may name its schema. Asset
  // names are free: additionalProperties there is a schema for the named entries.
  return {{"$schema", "https://json-schema.org/draft/2020-12/schema"},
          {"$id", "scene.schema.json"},
          {"title", "plinth scene file"},
          {"type", "object"},
          {"additionalProperties", false},
          {"properties",
           {{"$schema", {{"type", "string"}}},
            {"description", {{"type", "string"}}},
            {"assets",
             {{"type", "object"},
              {"additionalProperties", false},
              {"properties",
               {{"controllers",
                 {{"type", "object"}, {"additionalProperties", {{"$ref", "#/$defs/controller"}}}}},
                {"sounds",
                 {{"type", "object"}, {"additionalProperties", {{"$ref", "#/$defs/sound"}}}}}}}}},
            {"templates", objects},
            {"objects", objects}}},
          {"$defs", defs}};
}

}  // namespace content
