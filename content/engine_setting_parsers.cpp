/*
 * Reads the list of weighted look-at sources from a scene file and registers that reader with the
 * JSON schema of its form. Registration also brings in the parsers for animation controllers and
 * sounds, so one call covers them all. The reader resolves each source's path through the
 * ParseContext, so the objects named must be there before settings are read.
 */
#include "content/engine_setting_parsers.hpp"

#include <fmt/format.h>

#include <cmath>

#include "content/animation_asset_parsers.hpp"
#include "content/json_document.hpp"
#include "content/setting_parsers.hpp"
#include "engine/camera/look_at_constraint.hpp"

namespace content {

namespace {

// One bad entry refuses the whole list: `out` is set only after the last entry has passed, and
// `why` gives the index of the entry at fault.
bool parse_look_at_sources(const Json& value, ParseContext& context, engine::SettingValue& out,
                           std::string& why) {
  if (!value.is_array()) {
    why = "expected a list of { \"source\": path, \"weight\": number }";
    return false;
  }
  engine::LookAtSources sources;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const Json& e = value[i];
    if (!e.is_object() || !e.contains("source") || !e["source"].is_string()) {
      why = fmt::format("source {}: expected {{ \"source\": path, \"weight\": number }}", i);
      return false;
    }
    for (const auto& [key, v] : e.items()) {
      if (key != "source" && key != "weight") {
        why = fmt::format("source {}: unknown key \"{}\"", i, key);
        return false;
      }
    }
    engine::LookAtSource s;
    std::string reason;
    engine::SceneObject* o = context.object(e["source"].get<std::string>(), reason);
    if (!o) {
      why = fmt::format("source {}: {}", i, reason);
      return false;
    }
    s.object = engine::Ref<engine::SceneObject>(o);
    // An entry without a weight keeps the default of LookAtSource.
    if (e.contains("weight")) {
      // Finiteness is tested after the conversion to float: 1e39 is a valid JSON number and fits a
      // double, but lies beyond float's limit of about 3.4e38.
      const float weight = e["weight"].is_number() ? e["weight"].get<float>() : 0.0f;
      if (!e["weight"].is_number() || !std::isfinite(weight)) {
        why = fmt::format("source {}: the weight must be a number, found {}", i,
                          found_value(e["weight"]));
        return false;
      }
      s.weight = weight;
    }
    sources.items.push_back(s);
  }
  out = std::any(std::move(sources));
  return true;
}

}  // namespace

void register_engine_setting_parsers() {
  // Has to agree with the keys parse_look_at_sources accepts: a key added to one must be added to
  // the other.
  const Json source = {
      {"type", "object"},
      {"required", {"source"}},
      {"additionalProperties", false},
      {"properties",
       {{"source", {{"$ref", "#/$defs/objectPath"}}}, {"weight", {{"type", "number"}}}}}};
  register_setting_parser(typeid(engine::LookAtSources), "look-at sources", parse_look_at_sources,
                          {{"type", "array"}, {"items", source}});
  register_animation_asset_parsers();
}

}  // namespace content
