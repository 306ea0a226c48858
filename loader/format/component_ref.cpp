/*
 * Recognises component references by hand, without a regular expression, and resolves them to live
 * components. One splitter serves both the yes-or-no test and the parse, so the two cannot
 * disagree. Resolving goes from text to parts, from path to object through the caller's finder,
 * then from type and index to a component of that object; a failure at one step ends the rest.
 */
#include "loader/format/component_ref.hpp"

#include <fmt/format.h>

#include <charconv>

#include "engine/core/registry.hpp"

namespace loader {

namespace {

bool identifier_start(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool identifier_part(char c) {
  return identifier_start(c) || (c >= '0' && c <= '9');
}

// The parts of a reference, or false: exactly what component_ref_pattern accepts.
bool split(std::string_view text, ComponentRef* out) {
  // An empty path is let through, as in "#Button"; a second '#' is not.
  const std::size_t hash = text.find('#');
  if (hash == std::string_view::npos || text.find('#', hash + 1) != std::string_view::npos)
    return false;
  std::string_view rest = text.substr(hash + 1);
  std::size_t i = 0;
  if (i == rest.size() || !identifier_start(rest[i])) return false;
  while (i < rest.size() && identifier_part(rest[i])) ++i;
  const std::string_view type = rest.substr(0, i);
  std::size_t index = 0;
  if (i < rest.size()) {
    const std::size_t close = rest.size() - 1;
    // For "Button[" both i and close are 6, and the guard gives empty digits, refused below;
    // without it the length would wrap round.
    const std::string_view digits = rest.substr(i + 1, close > i ? close - i - 1 : 0);
    if (rest[i] != '[' || rest[close] != ']' || digits.empty() || digits.size() > 6 ||
        digits.find_first_not_of("0123456789") != std::string_view::npos)
      return false;
    // Six digits at most, so the number cannot overflow.
    std::from_chars(digits.data(), digits.data() + digits.size(), index);
  }
  if (out) *out = ComponentRef{std::string(text.substr(0, hash)), std::string(type), index};
  return true;
}

}  // namespace

bool is_component_ref(std::string_view text) {
  return split(text, nullptr);
}

engine::Result<ComponentRef> parse_component_ref(std::string_view text) {
  ComponentRef out;
  if (!split(text, &out))
    return engine::fail(
        fmt::format("\"{}\" is not a component reference (write \"path#Type\" or \"path#Type[n]\")",
                    text.size() <= 200 ? text : text.substr(0, 200)));
  return out;
}

engine::Result<engine::Component*> component_on(const engine::SceneObject& object,
                                                const ComponentRef& ref) {
  const engine::TypeInfo* info = engine::Registry::shared().find(ref.type);
  if (!info) return engine::fail(fmt::format("unknown component type \"{}\"", ref.type));
  std::size_t nth = ref.index;
  for (std::size_t i = 0; i < object.component_count(); ++i) {
    engine::Component& c = object.component(i);
    // The count falls only on living components of the type, as && stops earlier for others: index
    // 1 passes over the first match and returns the second.
    if (!c.is_destroyed() && info->is_instance(c) && nth-- == 0) return &c;
  }
  return engine::fail(fmt::format("\"{}\" has no such {} component", object.path(), ref.type));
}

engine::Result<engine::Component*> find_component(std::string_view text, const ObjectFinder& find) {
  auto ref = parse_component_ref(text);
  if (!ref) return ref.failure();
  auto object = find(ref->path);
  if (!object) return object.failure();
  return component_on(**object, *ref);
}

}  // namespace loader
