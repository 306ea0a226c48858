// Animation controllers and sound clips in scene files.
//
// A player's setting names an asset of the file: "controller": "Dancer" is the controller
// described under assets.controllers.Dancer, "clip": "Chime" the sound under assets.sounds.Chime.
//
//   "controllers": { "Dancer": {
//       "clips":  [ { "name": "Idle", "length": 2, "keys": [ { "time": 0, "rotation": [0, 0, 0],
//                                                               "scale": [1, 1, 1] } ] } ],
//       "states": [ { "name": "Idle", "clip": "Idle", "loop": true, "layer": 0 } ],
//       "rest":   [ "Idle" ], "layers": 1,
//       "events": [ { "state": "Idle", "time": 1, "bindings": [ ... ] } ] } }
//   "sounds": { "Chime": { "length": 3.5 } }
//
// A controller that names a model takes its clips' node tracks and lengths from the model's
// animations of the same names (or of the name a clip gives as "animation"); a clip may still
// give its length, which must then be the animation's (the asset generator draws the models
// from the authored lengths):
//
//   "Sailor": { "model": "assets/models/Sailor.glb",
//               "clips": [ { "name": "Rest", "length": 1 }, { "name": "Wave" } ], ... }
//
// The form of assets is the scene file format's (scene_format.cpp): every asset of the file is
// checked, named or not, before anything is built. What is left to these readers is what names
// something: the clip of a state, the states of the rest list and of events, the targets of
// event bindings, and names used twice.
#include "loader/format/animation_asset_parsers.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "engine/core/binding.hpp"
#include "engine/core/log.hpp"
#include "engine/playback/animation_controller.hpp"
#include "engine/playback/animation_player.hpp"
#include "engine/playback/sound_clip.hpp"
#include "loader/format/scene_format.hpp"
#include "loader/format/setting_parsers.hpp"
#include "loader/readers/model_file.hpp"

namespace loader {

namespace {

std::vector<engine::PoseKey> keys_of(const Json& clip) {
  std::vector<engine::PoseKey> keys;
  for (const Json& k : list_at(clip, "keys")) {
    engine::PoseKey key;
    if (k.contains("time")) read_float(k["time"], key.time);
    if (k.contains("rotation")) read_vec3(k["rotation"], key.rotation_degrees);
    if (k.contains("scale")) read_vec3(k["scale"], key.scale);
    keys.push_back(key);
  }
  return keys;
}

// A clip's length, and its node tracks when the controller's model has its animation.
engine::Result<void> clip_motion(const Json& c, const std::string& name, const ModelFile* model,
                                 double& length, std::vector<engine::NodeTrack>& tracks) {
  if (c.contains("animation") && !model) {
    return engine::fail("\"animation\" needs a \"model\" on the controller");
  }
  const std::string wanted = c.contains("animation") ? text_at(c, "animation") : name;
  const engine::AnimationClip* animation = model ? model->animation(wanted) : nullptr;
  if (!animation) {
    if (model && (c.contains("animation") || !c.contains("length"))) {
      return engine::fail(
          fmt::format("the model {} has no animation \"{}\"", model->asset->source, wanted));
    }
    if (!c.contains("length")) {
      return engine::fail("a clip needs a \"length\", or a model whose animation it plays");
    }
    read_double(c["length"], length);
    return {};
  }
  if (c.contains("length")) {
    double authored = 0.0;
    read_double(c["length"], authored);
    if (std::abs(authored - animation->length) > 1e-6) {
      return engine::fail(
          fmt::format("it is authored {} s long, but the animation \"{}\" of {} lasts {} s",
                      authored, wanted, model->asset->source, animation->length));
    }
  }
  length = animation->length;
  tracks = animation->tracks;
  return {};
}

engine::Result<void> parse_controller_asset(const Json& a, ParseContext& context,
                                            engine::AnimationControllerBuilder& b) {
  ModelFilePtr model;
  if (a.contains("model")) {
    const std::string path = text_at(a, "model");
    auto file = context.content_file(path);
    if (!file) return engine::fail(fmt::format("\"model\": {}", file.error().message));
    auto read = read_model(*file, path);
    if (!read) return engine::fail(fmt::format("\"model\": {}: {}", path, read.error().message));
    model = *read;
  }
  std::set<std::string> clips;
  const Json& clip_list = list_at(a, "clips");
  for (std::size_t i = 0; i < clip_list.size(); ++i) {
    const Json& c = clip_list[i];
    const std::string name = text_at(c, "name");
    if (!clips.insert(name).second) {
      return engine::fail(fmt::format("clip {}: the name \"{}\" is used twice", i, name));
    }
    double length = engine::min_clip_length;
    std::vector<engine::NodeTrack> tracks;
    if (auto motion = clip_motion(c, name, model.get(), length, tracks); !motion)
      return engine::fail(fmt::format("clip {}: {}", i, motion.error().message));
    b.clip(name, length, keys_of(c), std::move(tracks));
  }
  std::set<std::string> states;
  const Json& state_list = list_at(a, "states");
  for (std::size_t i = 0; i < state_list.size(); ++i) {
    const Json& s = state_list[i];
    const std::string name = text_at(s, "name");
    const std::string clip = text_at(s, "clip");
    if (!clips.count(clip)) {
      return engine::fail(fmt::format("state {}: there is no clip \"{}\"", i, clip));
    }
    if (!states.insert(name).second) {
      return engine::fail(fmt::format("state {}: the name \"{}\" is used twice", i, name));
    }
    int layer = 0;
    if (s.contains("layer")) read_int(s["layer"], layer);
    b.state(name, clip, flag_at(s, "loop", false), layer);
  }
  if (a.contains("layers")) {
    int layers = 1;
    read_int(a["layers"], layers);
    b.layers(layers);
  }
  for (const Json& r : list_at(a, "rest")) {
    if (!r.is_string() || !states.count(r.get<std::string>())) {
      return engine::fail(fmt::format("\"rest\": {} is not a state of this controller", r.dump()));
    }
    b.rest(r.get<std::string>());
  }
  const Json& events = list_at(a, "events");
  for (std::size_t i = 0; i < events.size(); ++i) {
    const Json& e = events[i];
    const std::string state = text_at(e, "state");
    if (!states.count(state)) {
      return engine::fail(fmt::format("event {}: there is no state \"{}\"", i, state));
    }
    float time = 0.0f;
    if (e.contains("time")) read_float(e["time"], time);
    engine::SettingValue bindings;
    if (e.contains("bindings")) {
      auto parsed = parse_bindings(e["bindings"], context);
      if (!parsed) return engine::fail(fmt::format("event {}: {}", i, parsed.error().message));
      bindings = std::move(*parsed);
    }
    const auto* list = std::get_if<std::any>(&bindings);
    b.event(
        state, time,
        list && list->has_value() ? std::any_cast<engine::Bindings>(*list) : engine::Bindings{});
  }
  return {};
}

engine::Result<engine::SettingValue> parse_controller(const Json& value, ParseContext& context) {
  if (value.is_null()) return engine::SettingValue(std::any(engine::ControllerPtr{}));
  const std::string name = value.is_string() ? value.get<std::string>() : std::string();
  const Json* asset = context.asset("controllers", name);
  if (!asset) {
    return engine::fail(fmt::format("there is no controller \"{}\" in assets.controllers", name));
  }
  // Players that name the same controller share it: it cannot change once built.
  std::optional<engine::SettingValue>& made = context.made_from(*asset);
  if (made) return *made;
  engine::AnimationControllerBuilder builder(context.log());
  const std::uint64_t lines_before = context.log().written();
  if (auto parsed = parse_controller_asset(*asset, context, builder); !parsed)
    return engine::fail(fmt::format("controller \"{}\": {}", name, parsed.error().message));
  engine::SettingValue out = std::any(builder.build());
  // One whose building logged a fault is built anew for each player, as each logs it.
  if (context.log().written() == lines_before) made = out;
  return out;
}

engine::Result<engine::SettingValue> parse_sound(const Json& value, ParseContext& context) {
  if (value.is_null()) return engine::SettingValue(std::any(engine::SoundClipPtr{}));
  const std::string name = value.is_string() ? value.get<std::string>() : std::string();
  const Json* asset = context.asset("sounds", name);
  if (!asset) {
    return engine::fail(fmt::format("there is no sound \"{}\" in assets.sounds", name));
  }
  // Players that name the same sound share its clip, as they share a controller.
  std::optional<engine::SettingValue>& made = context.made_from(*asset);
  if (made) return *made;
  double length = engine::min_sound_length;
  if (asset->contains("length")) read_double((*asset)["length"], length);
  if (auto heard = context.check_sound(name, std::max(length, engine::min_sound_length)); !heard)
    return engine::fail(fmt::format("sound \"{}\": {}", name, heard.error().message));
  const std::uint64_t lines_before = context.log().written();
  engine::SettingValue out = std::any(engine::SoundClip::make(name, length, context.log()));
  // One whose length was clamped is made anew for each player, as each logs it.
  if (context.log().written() == lines_before) made = out;
  return out;
}

// A setting that names an asset of a group, or null for none.
ShapeMaker asset_name(std::string what) {
  return [what = std::move(what)](SceneFormat&) {
    Shape s;
    s.kind = Shape::Kind::text;
    s.nullable = true;
    s.what = what;
    return s;
  };
}

}  // namespace

void register_animation_asset_parsers() {
  register_setting_parser(typeid(engine::ControllerPtr), "controller",
                          asset_name("the name of a controller of assets.controllers"),
                          parse_controller);
  register_setting_parser(typeid(engine::SoundClipPtr), "sound",
                          asset_name("the name of a sound of assets.sounds"), parse_sound);
}

}  // namespace loader
