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
// Structure is checked here so that a faulty asset refuses the file; numbers the engine can
// clamp (a zero clip length) are clamped by it, with a logged error.
#include "content/animation_asset_parsers.hpp"

#include <fmt/format.h>

#include <cmath>
#include <initializer_list>
#include <set>
#include <string>

#include "content/json_document.hpp"
#include "content/setting_parsers.hpp"
#include "engine/core/binding.hpp"
#include "engine/playback/animation_controller.hpp"
#include "engine/playback/animation_player.hpp"
#include "engine/playback/sound_clip.hpp"

namespace content {

namespace {

bool only_keys(const Json& o, std::initializer_list<const char*> keys, std::string& why) {
  for (const auto& [key, v] : o.items()) {
    bool known = false;
    for (const char* k : keys) known = known || key == k;
    if (!known) {
      why = fmt::format("unknown key \"{}\"", key);
      return false;
    }
  }
  return true;
}

bool text(const Json& o, const char* key, std::string& out, std::string& why) {
  if (!o.contains(key) || !o[key].is_string() || o[key].get<std::string>().empty()) {
    why = fmt::format("\"{}\" must be a non-empty text", key);
    return false;
  }
  out = o[key].get<std::string>();
  return true;
}

// Lengths may be any number: the engine clamps the ones it cannot run and says so.
bool number(const Json& o, const char* key, double& out, std::string& why) {
  if (!o.contains(key) || !o[key].is_number()) {
    why = fmt::format("\"{}\" must be a number", key);
    return false;
  }
  out = o[key].get<double>();
  return true;
}

bool vec3(const Json& v, engine::Vec3& out) {
  if (!v.is_array() || v.size() != 3) return false;
  for (int i = 0; i < 3; ++i) {
    const Json& c = v[static_cast<std::size_t>(i)];
    if (!c.is_number() || !std::isfinite(c.get<float>())) return false;
    out[i] = c.get<float>();
  }
  return true;
}

bool parse_keys(const Json& keys, std::vector<engine::PoseKey>& out, std::string& why) {
  if (!keys.is_array()) {
    why = "\"keys\" must be a list";
    return false;
  }
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const Json& k = keys[i];
    auto fail = [&](std::string reason) {
      why = fmt::format("key {}: {}", i, reason);
      return false;
    };
    if (!k.is_object()) return fail("expected an object");
    std::string reason;
    if (!only_keys(k, {"time", "rotation", "scale"}, reason)) return fail(reason);
    engine::PoseKey key;
    double t = 0.0;
    if (!number(k, "time", t, reason) || !std::isfinite(t))
      return fail("\"time\" must be a number");
    key.time = static_cast<float>(t);
    if (k.contains("rotation") && !vec3(k["rotation"], key.rotation_degrees))
      return fail("\"rotation\" must be [x, y, z] in degrees");
    if (k.contains("scale") && !vec3(k["scale"], key.scale))
      return fail("\"scale\" must be [x, y, z]");
    out.push_back(key);
  }
  return true;
}

bool parse_controller_asset(const Json& a, ParseContext& context,
                            engine::AnimationControllerBuilder& b, std::string& why) {
  if (!a.is_object()) {
    why = "expected an object with \"clips\" and \"states\"";
    return false;
  }
  if (!only_keys(a, {"clips", "states", "rest", "layers", "events"}, why)) return false;
  if (!a.contains("clips") || !a["clips"].is_array()) {
    why = "\"clips\" must be a list";
    return false;
  }
  if (!a.contains("states") || !a["states"].is_array()) {
    why = "\"states\" must be a list";
    return false;
  }
  std::set<std::string> clips;
  for (std::size_t i = 0; i < a["clips"].size(); ++i) {
    const Json& c = a["clips"][i];
    std::string reason, name;
    double length = 0.0;
    std::vector<engine::PoseKey> keys;
    const bool ok = c.is_object() && only_keys(c, {"name", "length", "keys"}, reason) &&
                    text(c, "name", name, reason) && number(c, "length", length, reason) &&
                    (!c.contains("keys") || parse_keys(c["keys"], keys, reason));
    if (!ok) {
      why = fmt::format("clip {}: {}", i, reason.empty() ? "expected an object" : reason);
      return false;
    }
    if (!clips.insert(name).second) {
      why = fmt::format("clip {}: the name \"{}\" is used twice", i, name);
      return false;
    }
    b.clip(name, length, std::move(keys));
  }
  int highest_layer = 0;
  std::set<std::string> states;
  for (std::size_t i = 0; i < a["states"].size(); ++i) {
    const Json& s = a["states"][i];
    std::string reason, name, clip;
    const bool ok = s.is_object() && only_keys(s, {"name", "clip", "loop", "layer"}, reason) &&
                    text(s, "name", name, reason) && text(s, "clip", clip, reason);
    if (!ok) {
      why = fmt::format("state {}: {}", i, reason.empty() ? "expected an object" : reason);
      return false;
    }
    if (!clips.count(clip)) {
      why = fmt::format("state {}: there is no clip \"{}\"", i, clip);
      return false;
    }
    if (!states.insert(name).second) {
      why = fmt::format("state {}: the name \"{}\" is used twice", i, name);
      return false;
    }
    if (s.contains("loop") && !s["loop"].is_boolean()) {
      why = fmt::format("state {}: \"loop\" must be true or false", i);
      return false;
    }
    long long layer = 0;
    if (s.contains("layer") && !read_whole_number(s["layer"], 0, 31, layer)) {
      why = fmt::format("state {}: \"layer\" must be a whole number from 0 to 31, found {}", i,
                        found_value(s["layer"]));
      return false;
    }
    highest_layer = std::max(highest_layer, static_cast<int>(layer));
    b.state(name, clip, s.value("loop", false), static_cast<int>(layer));
  }
  if (a.contains("layers")) {
    long long layers = 0;
    if (!read_whole_number(a["layers"], 1, 32, layers)) {
      why = fmt::format("\"layers\" must be a whole number from 1 to 32, found {}",
                        found_value(a["layers"]));
      return false;
    }
    b.layers(static_cast<int>(layers));
  }
  if (a.contains("rest")) {
    if (!a["rest"].is_array()) {
      why = "\"rest\" must be a list of state names";
      return false;
    }
    for (const Json& r : a["rest"]) {
      if (!r.is_string() || !states.count(r.get<std::string>())) {
        why = fmt::format("\"rest\": {} is not a state of this controller", r.dump());
        return false;
      }
      b.rest(r.get<std::string>());
    }
  }
  if (a.contains("events")) {
    if (!a["events"].is_array()) {
      why = "\"events\" must be a list";
      return false;
    }
    for (std::size_t i = 0; i < a["events"].size(); ++i) {
      const Json& e = a["events"][i];
      std::string reason, state;
      double time = 0.0;
      const bool ok = e.is_object() && only_keys(e, {"state", "time", "bindings"}, reason) &&
                      text(e, "state", state, reason) && number(e, "time", time, reason);
      if (!ok) {
        why = fmt::format("event {}: {}", i, reason.empty() ? "expected an object" : reason);
        return false;
      }
      if (!states.count(state)) {
        why = fmt::format("event {}: there is no state \"{}\"", i, state);
        return false;
      }
      if (!std::isfinite(time) || time < 0.0 || time > 1.0) {
        why = fmt::format("event {}: \"time\" must be a normalized time from 0 to 1", i);
        return false;
      }
      engine::SettingValue bindings;
      if (e.contains("bindings") && !parse_bindings(e["bindings"], context, bindings, reason)) {
        why = fmt::format("event {}: {}", i, reason);
        return false;
      }
      const auto* list = std::get_if<std::any>(&bindings);
      b.event(
          state, static_cast<float>(time),
          list && list->has_value() ? std::any_cast<engine::Bindings>(*list) : engine::Bindings{});
    }
  }
  return true;
}

bool parse_controller(const Json& value, ParseContext& context, engine::SettingValue& out,
                      std::string& why) {
  if (value.is_null()) {
    out = std::any(engine::ControllerPtr{});
    return true;
  }
  if (!value.is_string()) {
    why = "expected the name of a controller of the file's assets";
    return false;
  }
  const std::string name = value.get<std::string>();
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
  if (!value.is_string()) {
    why = "expected the name of a sound of the file's assets";
    return false;
  }
  const std::string name = value.get<std::string>();
  const Json* asset = context.asset("sounds", name);
  if (!asset) {
    why = fmt::format("there is no sound \"{}\" in assets.sounds", name);
    return false;
  }
  std::string reason;
  double length = 0.0;
  if (!asset->is_object() || !only_keys(*asset, {"length"}, reason) ||
      !number(*asset, "length", length, reason)) {
    why = fmt::format("sound \"{}\": {}", name, reason.empty() ? "expected an object" : reason);
    return false;
  }
  out = std::any(engine::SoundClip::make(name, length, context.log()));
  return true;
}

}  // namespace

void register_animation_asset_parsers() {
  register_setting_parser(typeid(engine::ControllerPtr), "controller", parse_controller,
                          {{"type", {"string", "null"}},
                           {"description", "the name of a controller of assets.controllers"}});
  register_setting_parser(
      typeid(engine::SoundClipPtr), "sound", parse_sound,
      {{"type", {"string", "null"}}, {"description", "the name of a sound of assets.sounds"}});
}

}  // namespace content
