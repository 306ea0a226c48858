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
// The form of assets is the scene file format's (scene_format.cpp): every asset of the file is
// checked, named or not, before anything is built. What is left to these readers is what names
// something: the clip of a state, the states of the rest list and of events, the targets of
// event bindings, and names used twice.
#include "content/animation_asset_parsers.hpp"

#include <fmt/format.h>

#include <set>
#include <string>

#include "content/scene_format.hpp"
#include "content/setting_parsers.hpp"
#include "engine/core/binding.hpp"
#include "engine/playback/animation_controller.hpp"
#include "engine/playback/animation_player.hpp"
#include "engine/playback/sound_clip.hpp"

namespace content {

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

bool parse_controller_asset(const Json& a, ParseContext& context,
                            engine::AnimationControllerBuilder& b, std::string& why) {
  std::set<std::string> clips;
  const Json& clip_list = list_at(a, "clips");
  for (std::size_t i = 0; i < clip_list.size(); ++i) {
    const Json& c = clip_list[i];
    const std::string name = text_at(c, "name");
    if (!clips.insert(name).second) {
      why = fmt::format("clip {}: the name \"{}\" is used twice", i, name);
      return false;
    }
    double length = engine::min_clip_length;
    if (c.contains("length")) read_double(c["length"], length);
    b.clip(name, length, keys_of(c));
  }
  std::set<std::string> states;
  const Json& state_list = list_at(a, "states");
  for (std::size_t i = 0; i < state_list.size(); ++i) {
    const Json& s = state_list[i];
    const std::string name = text_at(s, "name");
    const std::string clip = text_at(s, "clip");
    if (!clips.count(clip)) {
      why = fmt::format("state {}: there is no clip \"{}\"", i, clip);
      return false;
    }
    if (!states.insert(name).second) {
      why = fmt::format("state {}: the name \"{}\" is used twice", i, name);
      return false;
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
      why = fmt::format("\"rest\": {} is not a state of this controller", r.dump());
      return false;
    }
    b.rest(r.get<std::string>());
  }
  const Json& events = list_at(a, "events");
  for (std::size_t i = 0; i < events.size(); ++i) {
    const Json& e = events[i];
    const std::string state = text_at(e, "state");
    if (!states.count(state)) {
      why = fmt::format("event {}: there is no state \"{}\"", i, state);
      return false;
    }
    float time = 0.0f;
    if (e.contains("time")) read_float(e["time"], time);
    engine::SettingValue bindings;
    std::string reason;
    if (e.contains("bindings") && !parse_bindings(e["bindings"], context, bindings, reason)) {
      why = fmt::format("event {}: {}", i, reason);
      return false;
    }
    const auto* list = std::get_if<std::any>(&bindings);
    b.event(
        state, time,
        list && list->has_value() ? std::any_cast<engine::Bindings>(*list) : engine::Bindings{});
  }
  return true;
}

bool parse_controller(const Json& value, ParseContext& context, engine::SettingValue& out,
                      std::string& why) {
  if (value.is_null()) {
    out = std::any(engine::ControllerPtr{});
    return true;
  }
  const std::string name = value.is_string() ? value.get<std::string>() : std::string();
  const Json* asset = context.asset("controllers", name);
  if (!asset) {
    why = fmt::format("there is no controller \"{}\" in assets.controllers", name);
    return false;
  }
  engine::AnimationControllerBuilder builder(context.log());
  std::string reason;
  if (!parse_controller_asset(*asset, context, builder, reason)) {
    why = fmt::format("controller \"{}\": {}", name, reason);
    return false;
  }
  out = std::any(builder.build());
  return true;
}

bool parse_sound(const Json& value, ParseContext& context, engine::SettingValue& out,
                 std::string& why) {
  if (value.is_null()) {
    out = std::any(engine::SoundClipPtr{});
    return true;
  }
  const std::string name = value.is_string() ? value.get<std::string>() : std::string();
  const Json* asset = context.asset("sounds", name);
  if (!asset) {
    why = fmt::format("there is no sound \"{}\" in assets.sounds", name);
    return false;
  }
  double length = engine::min_sound_length;
  if (asset->contains("length")) read_double((*asset)["length"], length);
  out = std::any(engine::SoundClip::make(name, length, context.log()));
  return true;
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

}  // namespace content
