/*
 * Teaches scene files to hold look-at sources by registering two functions for that value type:
 * one describes the accepted JSON, the other turns it into the engine's value. The same entry
 * point also registers the animation asset and visual setting parsers.
 */
#include "loader/format/engine_setting_parsers.hpp"

#include <fmt/format.h>

#include "engine/camera/look_at_constraint.hpp"
#include "loader/format/animation_asset_parsers.hpp"
#include "loader/format/scene_format.hpp"
#include "loader/format/setting_parsers.hpp"
#include "loader/format/visual_setting_parsers.hpp"

namespace loader {

namespace {

Shape look_at_sources_shape(SceneFormat& format) {
  Shape weight;
  weight.kind = Shape::Kind::number;
  weight.what = "a number";
  weight.range = float_range();
  Shape source;
  source.kind = Shape::Kind::record;
  source.what = "a source: an object with a \"source\"";
  // Only the path is required. The weight's shape is added to the format because the field keeps a
  // pointer to it.
  source.fields = {Field{"source", format.object_path, true},
                   Field{"weight", &format.shapes.add(std::move(weight))}};
  Shape list;
  list.kind = Shape::Kind::list;
  list.what = "a list of { \"source\": path, \"weight\": number }";
  list.items = &format.shapes.add(std::move(source));
  return list;
}

engine::Result<engine::SettingValue> parse_look_at_sources(const Json& value,
                                                           ParseContext& context) {
  engine::LookAtSources sources;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const Json& e = value[i];
    engine::LookAtSource s;
    auto o = context.object(text_at(e, "source"));
    // An unresolved path fails the whole list, and the message starts with its index from 0, as in
    // "source 2: ...".
    if (!o) return engine::fail(fmt::format("source {}: {}", i, o.error().message));
    s.object = engine::Ref<engine::SceneObject>(*o);
    // Without a weight in the file, the source keeps the one it was constructed with.
    if (e.contains("weight")) read_float(e["weight"], s.weight);
    sources.items.push_back(s);
  }
  return engine::SettingValue(std::any(std::move(sources)));
}

}  // namespace

void register_engine_setting_parsers() {
  register_setting_parser(typeid(engine::LookAtSources), "look-at sources", look_at_sources_shape,
                          parse_look_at_sources);
  register_animation_asset_parsers();
  register_visual_setting_parsers();
}

}  // namespace loader
