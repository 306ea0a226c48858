// Settings of the visual components in scene files:
//
//   "color":     "#1E90FF" or "#1E90FF80"
//   "texture":   "assets/images/map.png"         (a picture, relative to the content folder)
//   "font":      "DejaVuSans.ttf"                (the content folder first, then the system's)
//   "model":     "assets/models/Sailor.glb"      (glTF 2.0)
//   "mode":      "stretched" or "sliced"
//   "alignment": "top left", "center", "bottom right", ...
#include "loader/format/visual_setting_parsers.hpp"

#include <fmt/format.h>

#include <filesystem>

#include "engine/visual/color.hpp"
#include "engine/visual/draw_settings.hpp"
#include "loader/format/scene_format.hpp"
#include "loader/format/setting_parsers.hpp"
#include "loader/readers/font_file.hpp"
#include "loader/readers/model_file.hpp"
#include "loader/readers/texture_file.hpp"

namespace loader {

namespace {

// Every shape registered below starts here as a text marked non-empty; only path_of asks for
// `nullable`.
Shape text_shape(std::string what, bool nullable = false) {
  Shape s;
  s.kind = Shape::Kind::text;
  s.what = std::move(what);
  s.non_empty = true;
  s.nullable = nullable;
  return s;
}

// The type is tested before get<std::string>(), which throws on a number or a list, so that
// parse_hex_color decides about such a value too and no exception leaves the parser.
engine::Result<engine::SettingValue> parse_color(const Json& value, ParseContext&) {
  engine::Color c;
  if (!engine::parse_hex_color(value.is_string() ? value.get<std::string>() : "", c))
    return engine::fail("expected a colour as \"#RRGGBB\" or \"#RRGGBBAA\"");
  return engine::SettingValue(std::any(c));
}

// An asset's file is held inside the content folder before any reader opens it; that refusal
// names the path itself.
template <class Ptr, class Read>
engine::Result<engine::SettingValue> parse_asset(const Json& value, ParseContext& context,
                                                 Read read) {
  // Null becomes an empty Ptr inside the std::any, not an empty std::any. This has to come before
  // the get below, which throws on null.
  if (value.is_null()) return engine::SettingValue(std::any(Ptr{}));
  const std::string path = value.get<std::string>();
  auto file = context.content_file(path);
  if (!file) return file.failure();
  auto made = read(*file, path);
  // The reader's message is prefixed with the path as the scene file writes it, not the resolved
  // one: "bad header" becomes "assets/images/map.png: bad header".
  if (!made) return engine::fail(fmt::format("{}: {}", path, made.error().message));
  // The conversion to Ptr fixes the type held by the std::any. std::any_cast matches exact types,
  // so storing the reader's own result type could make the value unreadable as Ptr.
  return engine::SettingValue(std::any(Ptr(*made)));
}

engine::Result<engine::SettingValue> parse_texture(const Json& value, ParseContext& context) {
  return parse_asset<engine::TexturePtr>(
      value, context, [](const std::filesystem::path& file, const std::string& path) {
        return read_picture(file, path);
      });
}

// `file` is taken by value here because the lambda may point it at the system's font folder
// instead. The content folder wins when both hold the font.
engine::Result<engine::SettingValue> parse_font(const Json& value, ParseContext& context) {
  return parse_asset<engine::FontPtr>(
      value, context, [](std::filesystem::path file, const std::string& path) {
        // With an error code, exists() returns false instead of throwing, so a check that fails
        // counts as a missing file.
        std::error_code ec;
        // True only for a name without a folder part: "DejaVuSans.ttf" equals its own filename,
        // "fonts/DejaVuSans.ttf" does not and so is looked for in the content folder alone.
        const bool bare = std::filesystem::path(path).filename() == std::filesystem::path(path);
        if (bare && !std::filesystem::exists(file, ec)) file = system_font_folder() / path;
        return read_font(file, path);
      });
}

// Only the `asset` member of what read_model gives goes into the setting. The lambda spells out
// its return type because its two returns differ in type, which deduction would refuse.
engine::Result<engine::SettingValue> parse_model(const Json& value, ParseContext& context) {
  return parse_asset<engine::ModelAssetPtr>(
      value, context,
      [](const std::filesystem::path& file,
         const std::string& path) -> engine::Result<engine::ModelAssetPtr> {
        auto made = read_model(file, path);
        if (!made) return made.failure();
        return (*made)->asset;
      });
}

// T supplies a static parse(text, out) that returns whether it succeeded, and the wording
// `expected`. `parsed` is used only after a success.
template <class T>
engine::Result<engine::SettingValue> parse_words(const Json& value, ParseContext&) {
  T parsed;
  if (!value.is_string() || !T::parse(value.get<std::string>(), parsed))
    return engine::fail(fmt::format("expected {}", T::expected));
  return engine::SettingValue(std::any(parsed));
}

// The returned maker owns its copy of `what`, so it can run after path_of has returned, and more
// than once. Null is allowed to match the null branch of parse_asset.
ShapeMaker path_of(std::string what) {
  return [what = std::move(what)](SceneFormat&) { return text_shape(what, true); };
}

}  // namespace

// Each call ties a C++ type to a name, a shape maker and a parser. The shape and the parser state
// the same rule separately, so a change to what a setting accepts has to be made in both.
void register_visual_setting_parsers() {
  register_setting_parser(
      typeid(engine::Color), "colour",
      [](SceneFormat&) {
        Shape s = text_shape("a colour as \"#RRGGBB\" or \"#RRGGBBAA\"");
        // Both anchors matter: "#1E90FF" and "#1E90FF80" match, while the seven digits of
        // "#1E90FF8" would pass on their first six without the closing one.
        s.pattern = "^#([0-9a-fA-F]{6}|[0-9a-fA-F]{8})$";
        return s;
      },
      parse_color);
  register_setting_parser(typeid(engine::TexturePtr), "picture",
                          path_of("the path of a picture file, relative to the content folder"),
                          parse_texture);
  register_setting_parser(
      typeid(engine::FontPtr), "font",
      path_of("the path of a TrueType font file, in the content folder or the system's fonts"),
      parse_font);
  register_setting_parser(typeid(engine::ModelAssetPtr), "model",
                          path_of("the path of a glTF 2.0 model file, relative to the content "
                                  "folder"),
                          parse_model);
  register_setting_parser(
      typeid(engine::ImageMode), "image mode",
      [](SceneFormat&) {
        Shape s = text_shape(std::string(engine::ImageMode::expected));
        // The names and the message below spell out the same two words, so a new mode has to be
        // added to both.
        s.names = {"stretched", "sliced"};
        s.unknown_name = "unknown image mode \"{}\": expected \"stretched\" or \"sliced\"";
        return s;
      },
      parse_words<engine::ImageMode>);
  register_setting_parser(
      typeid(engine::TextAlignment), "text alignment",
      [](SceneFormat&) {
        Shape s = text_shape(std::string(engine::TextAlignment::expected));
        // One or two words in either order, with spaces around them: "top left", "left top" and
        // "center" match, "topleft" does not. "top bottom" matches too, so judging the pair is
        // left to TextAlignment::parse.
        s.pattern =
            "^ *(top|middle|bottom|left|center|right)( +(top|middle|bottom|left|center|right))? *$";
        return s;
      },
      parse_words<engine::TextAlignment>);
}

}  // namespace loader
