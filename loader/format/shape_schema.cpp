/*
 * Translates shapes into JSON Schema, one keyword group for each constraint the loader checks.
 * schema_of() is the entry: unnamed shapes are written in place by body(), named ones go once into
 * `defs` and are referred to, and body() calls back into schema_of() for the parts. A constraint
 * added to the loader's check has to be added here too, or editors accept what the loader refuses.
 */
#include "loader/format/shape_schema.hpp"

#include <cmath>

namespace loader {

namespace {

// Whole bounds are written as integers (2147483647, not 2147483647.0).
Json bound(double v) {
  // Below this limit a whole double converts to int64 without loss. A fraction such as 0.5, or a
  // larger bound, stays a double.
  if (v == std::floor(v) && std::abs(v) < 9007199254740992.0) return static_cast<std::int64_t>(v);
  return v;
}

void add_range(Json& s, const engine::Range& r) {
  // An infinite bound is left out, since JSON cannot write one. Above 0 and up to 1 gives
  // "exclusiveMinimum": 0 and "maximum": 1.
  if (std::isfinite(r.low)) s[r.low_open ? "exclusiveMinimum" : "minimum"] = bound(r.low);
  if (std::isfinite(r.high)) s[r.high_open ? "exclusiveMaximum" : "maximum"] = bound(r.high);
}

Json typed(const char* type, bool nullable) {
  if (nullable) return {{"type", {type, "null"}}};
  return {{"type", type}};
}

Json body(const Shape& shape, Json& defs) {
  using K = Shape::Kind;
  Json s = Json::object();
  switch (shape.kind) {
    case K::anything:
      break;
    case K::nothing:
      // The schema `false` accepts no value. It is not an object, so it has to leave before
      // description and default are added.
      return false;
    case K::boolean:
      s = typed("boolean", shape.nullable);
      break;
    case K::integer:
      s = typed("integer", shape.nullable);
      add_range(s, shape.range);
      break;
    case K::number:
      s = typed("number", shape.nullable);
      add_range(s, shape.range);
      break;
    case K::scalar:
      s = {{"type", {"number", "boolean", "string", "null"}}};
      add_range(s, shape.range);
      break;
    case K::text:
      s = typed("string", shape.nullable);
      if (shape.non_empty) s["minLength"] = 1;
      if (!shape.pattern.empty()) s["pattern"] = shape.pattern;
      if (!shape.names.empty()) s["enum"] = shape.names;
      break;
    case K::numbers: {
      Json item = {{"type", "number"}};
      add_range(item, shape.range);
      s = typed("array", shape.nullable);
      s["items"] = item;
      s["minItems"] = shape.count;
      s["maxItems"] = shape.count;
      // Refuses a list whose items are all 0, the counterpart of the loader's zero test; one
      // non-zero item is enough to pass.
      if (shape.not_all_zero) s["not"] = {{"items", {{"const", 0}}}};
      break;
    }
    case K::list:
      s = typed("array", shape.nullable);
      s["items"] = schema_of(*shape.items, defs);
      break;
    case K::record: {
      s = typed("object", shape.nullable);
      Json required = Json::array();
      Json properties = Json::object();
      for (const Field& f : shape.fields) {
        if (f.required) required.push_back(f.name);
        properties[f.name] = schema_of(*f.shape, defs);
      }
      if (!required.empty()) s["required"] = required;
      // Without `values` other keys are refused; with a shape that takes anything the keyword is
      // left out, which means the same. It counts only the `properties` beside it, so a tagged
      // field must also be among `fields` to be known here.
      if (!shape.values)
        s["additionalProperties"] = false;
      else if (shape.values->kind != K::anything)
        s["additionalProperties"] = schema_of(*shape.values, defs);
      // Refuses a record only when it has both fields; either one alone passes.
      if (!shape.exclusive.empty()) s["not"] = {{"required", shape.exclusive}};
      if (!properties.empty()) s["properties"] = properties;
      if (!shape.variants.empty()) {
        Json cases = Json::array();
        for (const Field& v : shape.variants) {
          // One condition for each tag value: when the tag equals it, the tagged field must also
          // fit that variant's shape.
          cases.push_back(
              {{"if", {{"properties", {{shape.tag, {{"const", v.name}}}}}}},
               {"then", {{"properties", {{shape.tagged, schema_of(*v.shape, defs)}}}}}});
        }
        s["allOf"] = cases;
      }
      break;
    }
    case K::choice: {
      Json alternatives = Json::array();
      for (const Field& a : shape.alternatives) alternatives.push_back(schema_of(*a.shape, defs));
      // Accepts a value only if exactly one alternative does, so alternatives must not overlap.
      s["oneOf"] = alternatives;
      break;
    }
  }
  const std::string& description = shape.description.empty() ? shape.what : shape.description;
  if (!description.empty()) s["description"] = description;
  if (shape.default_value) s["default"] = *shape.default_value;
  return s;
}

}  // namespace

Json schema_of(const Shape& shape, Json& defs) {
  if (shape.name.empty()) return body(shape, defs);
  // The name is the identity: a second shape under a name already defined gets the first one's
  // definition.
  if (!defs.contains(shape.name)) {
    defs[shape.name] = Json::object();  // holds its place while a recursive shape is written
    defs[shape.name] = body(shape, defs);
  }
  // The path is from the document's root, so the caller has to store `defs` there under "$defs".
  return {{"$ref", "#/$defs/" + shape.name}};
}

}  // namespace loader
