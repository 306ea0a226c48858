// Settings of the visual components in scene files:
//
//   "color":     "#1E90FF", "#1E90FF80" or [0.1, 0.5, 1] / [0.1, 0.5, 1, 0.5]
//   "texture":   "assets/images/map.png"         (a picture, relative to the content folder)
//   "font":      "DejaVuSans.ttf"                (the content folder first, then the system's)
//   "model":     "assets/models/Sailor.glb"      (glTF 2.0)
//   "mode":      "stretched" or "sliced"
//   "alignment": "top left", "center", "bottom right", ...
#include "content/visual_setting_parsers.hpp"

#include <fmt/format.h>

#include <cmath>

#include "content/font_file.hpp"
#include "content/model_file.hpp"
#include "content/setting_parsers.hpp"
#include "content/texture_file.hpp"
#include "engine/visual/color.hpp"
#include "engine/visual/draw_settings.hpp"

namespace content {

namespace {

// A string goes whole to engine::parse_hex_color; anything else must be an array of channels.
// `out` is written only on success, so a refused value leaves it as it was and explains itself in
// `why`.
bool parse_color(const Json& value, ParseContext&, engine::SettingValue& out, std::string& why) {
  engine::Color c;
  if (value.is_string()) {
    if (!engine::parse_hex_color(value.get<std::string>(), c)) {
      why = "expected a colour as \"#RRGGBB\" or \"#RRGGBBAA\"";
      return false;
    }
    out = std::any(c);
    return true;
  }
  // Null, objects and bare numbers end here too. The size limit also keeps the loop below inside
  // its four channels.
  if (!value.is_array() || value.size() < 3 || value.size() > 4) {
    why =
        "expected a colour as \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b] or [r, g, b, a] from 0 to 1";
    return false;
  }
  // Alpha starts at 1, so an array of three numbers gives an opaque colour.
  float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  for (std::size_t i = 0; i < value.size(); ++i) {
    // is_number() stands first so that get<double>() is asked only of numbers. The range is
    // checked before narrowing to float: 1.00000001 is refused, though as a float it would round
    // to 1.
    if (!value[i].is_number() || !std::isfinite(value[i].get<double>()) ||
        value[i].get<double>() < 0.0 || value[i].get<double>() > 1.0) {
      // Channels count from 0 in the message: [0, 2, 0] is refused for channel 1.
      why = fmt::format("colour channel {} must be a number from 0 to 1", i);
      return false;
    }
    channels[i] = value[i].get<float>();
  }
  out = std::any(engine::Color{channels[0], channels[1], channels[2], channels[3]});
  return true;
}

// An asset path of the scene file, or null; false (with `why`) for any other value.
bool asset_path(const Json& value, const char* what, std::string& path, std::string& why) {
  if (!value.is_string() || value.get<std::string>().empty()) {
    why = fmt::format("expected the path of {} file, relative to the content folder", what);
    return false;
  }
  path = value.get<std::string>();
  return true;
}

// The shared path of the picture, font and model parsers: null gives an empty pointer, a path goes
// to `read`, and a failed read puts the path before its reason. `read` must return a variant with
// the pointer first and a std::string message second. `Ptr` has to be exactly the setting's type,
// because a std::any gives its value back only as the type it was stored with.
template <class Ptr, class Read>
bool parse_asset(const Json& value, engine::SettingValue& out, std::string& why, const char* what,
                 Read read) {
  if (value.is_null()) {
    // A typed empty pointer, not an empty std::any, so the setting still receives a value of its
    // own type.
    out = std::any(Ptr{});
    return true;
  }
  std::string path;
  if (!asset_path(value, what, path, why)) return false;
  auto made = read(path);
  if (auto* reason = std::get_if<std::string>(&made)) {
    why = fmt::format("{}: {}", path, *reason);
    return false;
  }
  // Index 0 works for each caller's pointer type, as long as the message stays the second
  // alternative.
  out = std::any(Ptr(std::get<0>(made)));
  return true;
}

bool parse_texture(const Json& value, ParseContext& context, engine::SettingValue& out,
                   std::string& why) {
  return parse_asset<engine::TexturePtr>(
      value, out, why, "a picture",
      [&](const std::string& path) { return read_picture(context.asset_file(path), path); });
}

bool parse_font(const Json& value, ParseContext& context, engine::SettingValue& out,
                std::string& why) {
  return parse_asset<engine::FontPtr>(value, out, why, "a font", [&](const std::string& path) {
    std::filesystem::path file = context.asset_file(path);
    std::error_code ec;
    // A bare name equals its own filename: "DejaVuSans.ttf" does, "fonts/DejaVuSans.ttf" does not.
    // Only a bare name may fall back to the system's fonts; a path with a folder stays within what
    // asset_file gave.
    const bool bare = std::filesystem::path(path).filename() == std::filesystem::path(path);
    // With an error code exists() reports instead of throwing, and a check that fails counts as a
    // missing file.
    if (bare && !std::filesystem::exists(file, ec)) file = system_font_folder() / path;
    return read_font(file, path);
  });
}

bool parse_model(const Json& value, ParseContext& context, engine::SettingValue& out,
                 std::string& why) {
  // The lambda's return type is spelled out because its two returns differ in type, and
  // parse_asset needs both in one variant, the pointer first.
  return parse_asset<engine::ModelAssetPtr>(
      value, out, why, "a glTF model",
      [&](const std::string& path) -> std::variant<engine::ModelAssetPtr, std::string> {
        auto made = read_model(context.asset_file(path), path);
        if (auto* reason = std::get_if<std::string>(&made)) return *reason;
        // Only the asset is handed on as the setting; the rest of the read result is not kept
        // here.
        return std::get<ModelFilePtr>(made)->asset;
      });
}

// For settings written as words. `T` brings its own static parse() and the `expected` text for the
// message, so a new word type needs no parser here, only a registration below.
template <class T>
bool parse_words(const Json& value, ParseContext&, engine::SettingValue& out, std::string& why) {
  T parsed;
  if (!value.is_string() || !T::parse(value.get<std::string>(), parsed)) {
    why = fmt::format("expected {}", T::expected);
    return false;
  }
  out = std::any(parsed);
  return true;
}

// Null is allowed beside a string because parse_asset takes it as "no asset".
Json path_schema(const char* description) {
  return {{"type", {"string", "null"}}, {"description", description}};
}

}  // namespace

// Ties each setting type to its parser and a schema of the values it takes. The typeid must name
// the type the parser puts into std::any, and the schema repeats the parser's rules, so a change
// to one needs the same change in the other.
void register_visual_setting_parsers() {
  const Json channel = {{"type", "number"}, {"minimum", 0}, {"maximum", 1}};
  register_setting_parser(
      typeid(engine::Color), "colour", parse_color,
      {{"oneOf",
        {{{"type", "string"}, {"pattern", "^#([0-9a-fA-F]{6}|[0-9a-fA-F]{8})$"}},
         {{"type", "array"}, {"items", channel}, {"minItems", 3}, {"maxItems", 4}}}},
       {"description", "\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)] from 0 to 1"}});
  register_setting_parser(typeid(engine::TexturePtr), "picture", parse_texture,
                          path_schema("a picture file, relative to the content folder"));
  register_setting_parser(
      typeid(engine::FontPtr), "font", parse_font,
      path_schema("a TrueType font file, in the content folder or among the system's fonts"));
  register_setting_parser(typeid(engine::ModelAssetPtr), "model", parse_model,
                          path_schema("a glTF 2.0 model file, relative to the content folder"));
  register_setting_parser(typeid(engine::ImageMode), "image mode", parse_words<engine::ImageMode>,
                          {{"enum", {"stretched", "sliced"}}});
  register_setting_parser(
      typeid(engine::TextAlignment), "text alignment", parse_words<engine::TextAlignment>,
      {{"type", "string"},
       {"pattern",
        "^ *(top|middle|bottom|left|center|right)( +(top|middle|bottom|left|center|right))? *$"}});
}

}  // namespace content
