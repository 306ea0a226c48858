// Component settings in scene files: the shape of each setting's authored values, and how a
// value of that shape becomes the setting's value.
//
// The registry's own kinds (bool, int, float, text, vectors, rotations, references and lists of
// references) are described and read here; settings of other C++ types (bindings, animation
// controllers, sound clips...) have their shape and their reader registered for their type.
// Readers see only values that their shape accepted; what is left to them is what a shape
// cannot say, such as whether a reference names something that exists.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/core/registry.hpp"
#include "engine/core/result.hpp"
#include "loader/format/value_shape.hpp"
#include "loader/json/json_values.hpp"

namespace loader {

struct SceneFormat;

/// What a reader may ask of the file being loaded.
class ParseContext {
 public:
  virtual ~ParseContext() = default;
  /// The object at a path from the scene root ("Canvas/Play") or a template ("template:Boom").
  virtual engine::Result<engine::SceneObject*> object(std::string_view path) = 0;
  /// A component: "Canvas/Play#Button", or "Canvas/Play#Button[1]" for the second of them.
  virtual engine::Result<engine::Component*> component(std::string_view ref) = 0;
  /// A named asset of the file's "assets" section, of the given group ("controllers").
  virtual const Json* asset(std::string_view group, std::string_view name) = 0;
  /// What a reader made of an asset, kept for the rest of the load so that every setting that
  /// names the asset shares it (empty until a reader keeps something there).
  virtual std::optional<engine::SettingValue>& made_from(const Json& asset) = 0;
  /// The file that an asset path of the scene file names ("assets/images/map.png"): asset
  /// paths are relative to the content folder.
  virtual std::filesystem::path asset_file(std::string_view path) = 0;
  /// The file of an asset path, held inside the content folder: refused when the path is
  /// absolute or has a ".." part; a loader that knows the folder also refuses a link out of it.
  virtual engine::Result<std::filesystem::path> content_file(std::string_view path);
  virtual engine::Log& log() = 0;
  /// Refuses a sound (by its name in assets.sounds) whose file does not decode, when the load
  /// checks content; a plain load leaves the sound to its player.
  virtual engine::Result<void> check_sound(std::string_view /*name*/, double /*length*/) {
    return {};
  }
  /// Entry `index` of the binding list being read calls `op` on `target`; loaders that check
  /// more than the file itself (the scenes a binding names) look at it here.
  virtual void call_parsed(std::size_t /*index*/, const engine::Component& /*target*/,
                           const engine::OperationInfo& /*op*/,
                           const engine::Argument& /*argument*/) {}
};

/// Turns one value of the type's shape into a setting value; refused when it cannot (a
/// reference that does not resolve).
using CustomParser =
    std::function<engine::Result<engine::SettingValue>(const Json& value, ParseContext& context)>;
/// The shape of a type's values; it may use the format's shared shapes and keep the shapes of
/// its parts in `format.shapes`.
using ShapeMaker = std::function<Shape(SceneFormat& format)>;

/// Registers the shape and the reader of settings whose C++ type is `type`, named `type_name`
/// for authors ("controller").
void register_setting_parser(std::type_index type, std::string type_name, ShapeMaker shape,
                             CustomParser parser);

/// Counts registrations, so that a format made before the last one is made again.
int setting_parser_generation();

/// The shape of a setting's authored values, kept by `format`; refusals name the setting's type
/// and range ("expected float from 0 to 1").
const Shape& setting_shape(const engine::SettingInfo& setting, SceneFormat& format,
                           std::optional<Json> default_value = std::nullopt);

/// Reads `value`, of the setting's shape, for `setting`. Refused when a reference in it does
/// not resolve or names the wrong type.
engine::Result<engine::SettingValue> parse_setting(const engine::SettingInfo& setting,
                                                   const Json& value, ParseContext& context);

/// The name authors see for a setting's type ("float", "bindings", "SculptAnimator[]").
std::string authored_type_name(const engine::SettingInfo& setting);

/// Reads a list of bindings, of the format's bindings shape, into an engine::Bindings held by
/// `out`: each call's component and operation must exist and take the argument given.
engine::Result<engine::SettingValue> parse_bindings(const Json& value, ParseContext& context);

/// Reads a binding argument of the given kind; objects are looked up in the file.
engine::Result<engine::Argument> parse_argument(engine::ArgKind kind, const Json& value,
                                                ParseContext& context);

/// Reads an argument that names no object (none, int, float, bool or text); false when `value`
/// is not one of `kind`. The simulator's calls read their arguments with it too.
bool read_argument(engine::ArgKind kind, const Json& value, engine::Argument& out);

}  // namespace loader
