// How a scene file's JSON values become component settings.
//
// The built-in kinds of the registry (bool, int, float, text, vectors, rotations, references
// and lists of references) are parsed here; settings of other C++ types (bindings, animation
// controllers, sound clips...) have a parser registered for their type.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/core/registry.hpp"

namespace content {

using Json = nlohmann::ordered_json;

/// What a parser may ask of the file being loaded.
class ParseContext {
 public:
  virtual ~ParseContext() = default;
  /// The object at a path from the scene root ("Canvas/Play") or a template ("template:Boom").
  virtual engine::SceneObject* object(std::string_view path, std::string& why) = 0;
  /// A component: "Canvas/Play#Button", or "#Button[1]" for the second one of that type.
  virtual engine::Component* component(std::string_view ref, std::string& why) = 0;
  /// A named asset of the file's "assets" section, of the given group ("controllers").
  virtual const Json* asset(std::string_view group, std::string_view name) = 0;
  virtual engine::Log& log() = 0;
  /// Entry `index` of the binding list being read calls `op` on `target`; loaders that check
  /// more than the file itself (the scenes a binding names) look at it here.
  virtual void call_parsed(std::size_t /*index*/, const engine::Component& /*target*/,
                           const engine::OperationInfo& /*op*/,
                           const engine::Argument& /*argument*/) {}
};

/// Turns one JSON value into a setting value; false with `why` set when it cannot.
using CustomParser = std::function<bool(const Json& value, ParseContext& context,
                                        engine::SettingValue& out, std::string& why)>;

/// Registers the parser of settings whose C++ type is `type`, with the JSON Schema of the
/// values it takes (empty: any value), for the scene file schema.
void register_setting_parser(std::type_index type, std::string type_name, CustomParser parser,
                             Json schema = Json::object());

/// The JSON Schema of a setting's authored values.
Json setting_schema(const engine::SettingInfo& setting);

/// The JSON Schema of an authored list of bindings.
Json bindings_schema();

/// Parses `value` for `setting`. False, with `why`, when the value does not fit.
bool parse_setting(const engine::SettingInfo& setting, const Json& value, ParseContext& context,
                   engine::SettingValue& out, std::string& why);

/// The name authors see for a setting's type ("float", "bindings", "SculptAnimator[]").
std::string authored_type_name(const engine::SettingInfo& setting);

/// Parses an authored list of bindings into an engine::Bindings held by `out`.
bool parse_bindings(const Json& value, ParseContext& context, engine::SettingValue& out,
                    std::string& why);

/// Parses a binding argument of the given kind.
bool parse_argument(engine::ArgKind kind, const Json& value, ParseContext& context,
                    engine::Argument& out, std::string& why);

}  // namespace content
